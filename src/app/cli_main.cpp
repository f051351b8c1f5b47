// vantrel2-cli: the toolkit's engines without windows.
#include "app/cli_common.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// The short usage line goes to standard error when there is no command or the command is unknown.
constexpr const char* k_usage =
    "usage: vantrel2-cli [--version | --help] COMMAND [options] [args]\n";

constexpr const char* k_help =
    "usage: vantrel2-cli [--version | --help] COMMAND [options] [args]\n"
    "\n"
    "Runs the engines of the vantrel2 toolkit without windows.\n"
    "\n"
    "commands:\n"
    "  detect    tell the character code of text files\n"
    "  convert   convert a text file between Shift-JIS, EUC-JP and JIS\n"
    "  edit      run one text operation over a text\n"
    "  grep      search files for groups of keywords\n"
    "  find      find files by name, date, size and attributes\n"
    "  compare   compare files as binary data, images or text\n"
    "\n"
    "Each command takes --help. Exit status: 0 success, 1 the job failed,\n"
    "2 bad usage.\n";

} // namespace

int main(int argc, char** argv) {
    // With no command there is nothing to run, so the usage is printed and the exit status is bad
    // usage (2).
    if (argc < 2) {
        std::fputs(k_usage, stderr);
        return cli::k_exit_usage;
    }
    // Only the first argument is matched here, against --version, --help or -h and the command
    // names; anything after a command is left to that command.
    std::string_view first = argv[1];
    if (first == "--version") {
        std::printf("vantrel2-cli %s\n", cli::version());
        return cli::k_exit_ok;
    }
    if (first == "--help" || first == "-h") {
        std::fputs(k_help, stdout);
        return cli::k_exit_ok;
    }
    for (const auto& command : cli::commands()) {
        // The command gets the arguments from its own name on, so its argv[0] is the command name:
        // 'detect a.txt' gives argc 2. The first command with a matching name wins.
        if (first == command.name) return command.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "vantrel2-cli: unknown command '%s'\n%s", argv[1], k_usage);
    return cli::k_exit_usage;
}
