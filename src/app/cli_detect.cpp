// vantrel2-cli detect FILE...
#include "app/cli_common.h"

#include "textcode/detect.h"

#include <cstdio>

namespace cli {

namespace {
constexpr const char* k_usage = "usage: vantrel2-cli detect FILE...\n";
// Written to stdout for --help or -h as the first argument, which then ends with exit status 0.
constexpr const char* k_help =
    "usage: vantrel2-cli detect FILE...\n"
    "\n"
    "Prints one line per file: the detected code kind, a TAB, the path.\n"
    "Kinds: 0 undecided, 1 ASCII, 2 EUC-JP, 4 Shift-JIS, 6 EUC-JP or Shift-JIS\n"
    "(valid in both), 8 JIS (ISO-2022-JP). A file that cannot be read prints\n"
    "its negative code instead and makes the exit status 1.\n";
} // namespace

int run_detect(int argc, char** argv) {
    int first = 1;
    if (argc > 1 && is_help(argv[1])) {
        std::fputs(k_help, stdout);
        return k_exit_ok;
    }
    // A leading "--" ends the options, so later names that start with "-" count as files.
    if (argc > 1 && std::string_view(argv[1]) == "--") first = 2;
    if (first >= argc) return usage_error("detect", k_usage, "no file given");
    int status = k_exit_ok;
    for (int i = first; i < argc; ++i) {
        // All arguments are checked before any line is printed, so an unknown option prints
        // nothing but the usage error. A lone "-" counts as a file.
        if (first == 1 && argv[i][0] == '-' && argv[i][1] != '\0')
            return usage_error("detect", k_usage, std::string("unknown option ") + argv[i]);
    }
    for (int i = first; i < argc; ++i) {
        int kind = 0;
        int r = detect_code(system_path(argv[i]).c_str(), &kind);
        if (r != 0) {
            // The negative code takes the place of the kind, so the output still has one line per
            // file.
            std::printf("%d\t%s\n", r, argv[i]);
            // Status 0 here only prints the message; the loop goes on to the next file and the
            // exit status becomes 1 at the end.
            fail("detect", 0, std::string("cannot read '") + argv[i] + "' (empty or unreadable)");
            status = k_exit_failed;
        } else {
            std::printf("%d\t%s\n", kind, argv[i]);
        }
    }
    return status;
}

} // namespace cli
