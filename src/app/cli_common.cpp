/*
 * Provides the version string, the table of subcommands and the shared helpers each subcommand
 * uses to turn a command-line path into the system's form and to report failures on stderr under
 * one prefix.
 */
#include "app/cli_common.h"

#include "platform/native_path.h"

#include <cstdio>

namespace cli {

const char* version() {
    return VANTREL2_VERSION;
}

std::span<const command> commands() {
    // The order here is the order in which commands() hands the subcommands out.
    static const command k_commands[] = {
        {"detect", &run_detect}, {"convert", &run_convert}, {"edit", &run_edit},
        {"find", &run_find},     {"grep", &run_grep},       {"compare", &run_compare},
    };
    return k_commands;
}

std::string system_path(const char* arg) {
    // A null argument is converted as an empty string.
    return platform::from_native(arg ? arg : "");
}

int fail(const char* name, int status, const std::string& message) {
    std::fprintf(stderr, "vantrel2-cli %s: %s\n", name, message.c_str());
    return status;
}

int usage_error(const char* name, const char* usage, const std::string& message) {
    // Each usage string ends with its own newline, so it follows the message line directly.
    std::fprintf(stderr, "vantrel2-cli %s: %s\n%s", name, message.c_str(), usage);
    return k_exit_usage;
}

bool is_help(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

} // namespace cli
