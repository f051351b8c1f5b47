// vantrel2-cli convert --to sjis|euc|jis [--from ...] [--eol ...] SOURCE TARGET
#include "app/cli_common.h"

#include "foundation/file_utils.h"
#include "platform/fs.h"
#include "textcode/code_kinds.h"
#include "textcode/convert.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace cli {

namespace {
constexpr const char* k_usage =
    "usage: vantrel2-cli convert --to sjis|euc|jis [--from auto|sjis|euc|jis] [--eol crlf|lf|cr] "
    "SOURCE TARGET\n";
constexpr const char* k_help =
    "usage: vantrel2-cli convert --to sjis|euc|jis [--from auto|sjis|euc|jis] [--eol crlf|lf|cr] "
    "SOURCE TARGET\n"
    "\n"
    "Converts a text file between Shift-JIS, EUC-JP and JIS (ISO-2022-JP) and\n"
    "writes every line end as --eol (default crlf). --from defaults to auto\n"
    "(detect the code). ASCII text, and text valid in both EUC-JP and\n"
    "Shift-JIS, only gets its line ends rewritten. SOURCE is never changed;\n"
    "TARGET must be another file.\n";

// Returns 0 for auto and -1 for an unknown name.
int code_of(std::string_view s) {
    if (s == "sjis") return k_code_sjis;
    if (s == "euc") return k_code_euc;
    if (s == "jis") return k_code_jis;
    if (s == "auto") return 0;
    return -1;
}

// Returns -1 for an unknown name.
int eol_of(std::string_view s) {
    if (s == "crlf") return k_eol_crlf;
    if (s == "lf") return k_eol_lf;
    if (s == "cr") return k_eol_cr;
    return -1;
}
} // namespace

int run_convert(int argc, char** argv) {
    // to stays -1 until --to is given; from defaults to auto (0) and the line ends to CR LF.
    int to = -1, from = 0, eol = k_eol_crlf;
    std::vector<const char*> files;
    bool options_done = false;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // After "--", even --help is a file name.
        if (!options_done && is_help(a)) {
            std::fputs(k_help, stdout);
            return k_exit_ok;
        }
        if (!options_done && a == "--") {
            options_done = true;
        } else if (!options_done && (a == "--to" || a == "--from" || a == "--eol")) {
            if (i + 1 >= argc)
                return usage_error("convert", k_usage, std::string(a) + " needs a value");
            std::string_view v = argv[++i];
            // --to and --from share the code names, --eol has its own.
            int value = a == "--eol" ? eol_of(v) : code_of(v);
            // --to auto is refused: the target code must be named.
            if (value < 0 || (a == "--to" && value == 0))
                return usage_error("convert", k_usage,
                                   "bad value for " + std::string(a) + ": " + std::string(v));
            (a == "--to" ? to : a == "--from" ? from : eol) = value;
        } else if (!options_done && a.size() > 1 && a[0] == '-') {
            // A lone "-" is taken as a file name, not as an option.
            return usage_error("convert", k_usage, "unknown option " + std::string(a));
        } else {
            files.push_back(argv[i]);
        }
    }
    if (to < 0) return usage_error("convert", k_usage, "--to is required");
    // Exactly two names: SOURCE first, TARGET second.
    if (files.size() != 2) return usage_error("convert", k_usage, "SOURCE and TARGET are required");
    std::string source = system_path(files[0]), target = system_path(files[1]);
    // Comparing the strings alone would miss a second spelling of the same file or a hard link,
    // and converting then would write over SOURCE.
    if (source == target || platform::same_file(source.c_str(), target.c_str()))
        return usage_error("convert", k_usage, "TARGET is the same file as SOURCE");
    // An unreadable SOURCE is reported before anything is written to TARGET.
    std::int64_t size = file_size(source.c_str());
    if (size < 0)
        return fail("convert", k_exit_failed, std::string("cannot read '") + files[0] + "'");

    int r = convert_file(source.c_str(), target.c_str(), from, to, eol);
    // -2 is the code for a text whose code could not be detected.
    if (r == -2) {
        return fail("convert", k_exit_failed,
                    std::string("cannot detect the code of '") + files[0] +
                        "' (empty or unreadable)");
    }
    if (r != 0) {
        return fail("convert", k_exit_failed,
                    std::string("conversion of '") + files[0] + "' to '" + files[1] + "' failed (" +
                        std::to_string(r) + ")");
    }
    return k_exit_ok;
}

} // namespace cli
