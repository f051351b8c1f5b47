// What the subcommands of vantrel2-cli share.
#pragma once

#include <span>

namespace cli {

inline constexpr int k_exit_ok = 0;
inline constexpr int k_exit_failed = 1;
inline constexpr int k_exit_usage = 2;

const char* version();

struct command {
    const char* name;
    int (*run)(int argc, char** argv); // argv[0] is the command's name
};

// The subcommands that exist in this build.
std::span<const command> commands();

} // namespace cli
