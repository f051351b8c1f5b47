#include "app/cli_common.h"

namespace cli {

const char* version() { return VANTREL2_VERSION; }

std::span<const command> commands() {
    // Each engine adds its command here when it arrives.
    static const command k_commands[] = {{nullptr, nullptr}};
    return std::span<const command>(k_commands, 0);
}

} // namespace cli
