// vantrel2-cli find [criteria] FOLDER...
#include "app/cli_common.h"
#include "app/cli_progress.h"

#include "explorer/c_time.h"
#include "filesearch/c_filesrch2.h"
#include "platform/native_path.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

int run_find(int argc, char** argv);

namespace {

constexpr const char* k_usage =
    "usage: vantrel2-cli find [--name \"PATTERNS\"] [--recursive | --depth N] [--last-level N] "
    "[--attr LETTERS=RULE]... [--within-days N | --within-hours N | --within-minutes N] "
    "[--future] [--between \"DATE TIME\" \"DATE TIME\"] [--time write|create|access] "
    "[--min-size BYTES] [--max-size BYTES] [--utf8] FOLDER...\n";

constexpr const char* k_help =
    "usage: vantrel2-cli find [options] FOLDER...\n"
    "\n"
    "Finds the files and folders in the FOLDERs that meet every criterion and\n"
    "prints their full paths, one a line: for each folder its matches, then\n"
    "the matches of each of its sub-folders in turn (names in byte order).\n"
    "Paths are Shift-JIS unless --utf8 is given.\n"
    "\n"
    "  --name \"PATTERNS\"     name patterns separated by \";\" (\"*\", \"?\"; ASCII\n"
    "                        letters match either case); repeatable\n"
    "  --recursive           search every sub-folder level\n"
    "  --depth N             search at most N sub-folder levels\n"
    "  --last-level N        search N levels and list only the entries of the\n"
    "                        last: 1 those directly in each FOLDER, 2 those one\n"
    "                        folder further down, ...\n"
    "  --attr LETTERS=RULE   attribute rules: letters r h s d a n o (read-only,\n"
    "                        hidden, system, directory, archive, normal, other);\n"
    "                        RULE 0 ignore, 1 must be set, 2 must be clear.\n"
    "                        Default: h=2 s=2, the others 0\n"
    "  --within-days N, --within-hours N, --within-minutes N, --within-seconds N\n"
    "                        entries whose time lies at most N before now\n"
    "  --future              ... after now instead\n"
    "  --between \"DATE TIME\" \"DATE TIME\"\n"
    "                        entries whose time lies in the range, both ends\n"
    "                        included; \"YYYY-MM-DD HH:MM[:SS]\" in local time\n"
    "  --time write|create|access\n"
    "                        the time the date criteria test (default write)\n"
    "  --min-size BYTES, --max-size BYTES\n"
    "                        size window, both ends included (folders: 0)\n"
    "  --utf8                print paths as the file system's UTF-8 names\n"
    "\n"
    "Folders that cannot be read are reported on stderr and skipped.\n";

template <class T> bool parse_number(std::string_view s, T& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

int weekday_of(int y, int m, int d) {
    // Sakamoto's method: 0 = Sunday.
    static constexpr int k_offsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count as months of the previous year, so a leap day falls at the end of
    // the year being counted and not inside it.
    if (m < 3) y -= 1;
    // Example for 2024-03-01: m is 3, so y stays 2024; 2024 + 506 - 20 + 5 + k_offsets[2] (2) + 1
    // = 2518, and 2518 % 7 = 5, a Friday. The month must be 1 to 12 because it indexes k_offsets.
    return (y + y / 4 - y / 100 + y / 400 + k_offsets[m - 1] + d) % 7;
}

// Gregorian leap rule: 2000 gives 29 days in February and 1900 gives 28. m must be 1 to 12;
// parse_date_time tests the month range before it calls this function.
int days_in_month(int y, int m) {
    static constexpr int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : k_days[m - 1];
}

// "YYYY-MM-DD HH:MM[:SS]" (or "/" in the date, "T" between) as a local
// calendar time.
bool parse_date_time(std::string_view s, c_time& out) {
    // Consumes a field of exactly n characters and leaves s after it; the field is rejected unless
    // all n characters form one number.
    auto take = [&s](std::size_t n, int& v) {
        if (s.size() < n || !parse_number(s.substr(0, n), v)) return false;
        s.remove_prefix(n);
        return true;
    };
    // Consumes one character, and only if it is one of the allowed separators.
    auto sep = [&s](std::string_view allowed) {
        if (s.empty() || allowed.find(s.front()) == std::string_view::npos) return false;
        s.remove_prefix(1);
        return true;
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    // Fields have fixed widths, so "2024-3-01" fails: take(2) reads "3-", which is not a whole
    // number.
    if (!take(4, y) || !sep("-/") || !take(2, mo) || !sep("-/") || !take(2, d)) return false;
    if (!sep(" T") || !take(2, h) || !sep(":") || !take(2, mi)) return false;
    // Seconds are optional. Anything after the minutes must be ":SS", and the next line rejects
    // any trailing text such as "10:30:00Z".
    if (!s.empty() && (!sep(":") || !take(2, sec))) return false;
    if (!s.empty()) return false;
    // Checks the calendar, so "2023-02-29" is rejected because days_in_month(2023, 2) is 28. The
    // month is tested before days_in_month and weekday_of index their tables.
    if (y < 1601 || mo < 1 || mo > 12 || d < 1 || d > days_in_month(y, mo) || h > 23 || mi > 59 ||
        sec > 59)
        return false;
    // Milliseconds are always 0. The call's status decides whether the parse counts as a success.
    t_systemtime t{y, mo, weekday_of(y, mo, d), d, h, mi, sec, 0};
    return out.set_system_time(t) == 0;
}

// Applies "LETTERS=RULE"; false when malformed.
bool apply_attr(c_filesrch2& s, std::string_view text) {
    const auto eq = text.find('=');
    // Exactly one character must follow '=', and at least one letter must come before it. "hs=2"
    // passes; "=2", "h=" and "h=12" fail.
    if (eq == std::string_view::npos || eq == 0 || eq + 2 != text.size()) return false;
    const char r = text[eq + 1];
    if (r < '0' || r > '2') return false;
    const auto rule = static_cast<std::uint8_t>(r - '0');
    // Each letter sets its own rule, and a repeated letter just sets it again. An unknown letter
    // returns false after the earlier letters are already applied, but the caller then stops with
    // a usage error.
    for (char c : text.substr(0, eq)) {
        switch (c) {
        case 'r':
            s.rule_readonly = rule;
            break;
        case 'h':
            s.rule_hidden = rule;
            break;
        case 's':
            s.rule_system = rule;
            break;
        case 'd':
            s.rule_directory = rule;
            break;
        case 'a':
            s.rule_archive = rule;
            break;
        case 'n':
            s.rule_normal = rule;
            break;
        case 'o':
            s.rule_other = rule;
            break;
        default:
            return false;
        }
    }
    return true;
}

// Turns an internal Shift-JIS path into the file system's own spelling, for stderr messages and
// --utf8 output.
std::string shown(const std::string& sjis_path) {
    return platform::to_native(sjis_path);
}

} // namespace

// Reads all the options into one c_filesrch2, checks how they combine, then adds and indexes the
// folders, runs the search job and prints the matches it collects. Usage errors return before any
// folder is touched.
int run_find(int argc, char** argv) {
    c_filesrch2 s;
    std::vector<const char*> folders;
    bool options_done = false, recursive = false, utf8 = false, future = false;
    bool have_depth = false, have_last = false, have_within = false, have_between = false;
    int depth = 0, last_level = 0;
    bool have_min = false, have_max = false;
    auto usage = [](const std::string& m) { return usage_error("find", k_usage, m); };

    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // An argument counts as a folder if it is empty, does not start with '-', is a lone "-",
        // or comes after "--".
        if (options_done || a.empty() || a[0] != '-' || a == "-") {
            folders.push_back(argv[i]);
            continue;
        }
        if (is_help(a)) {
            std::fputs(k_help, stdout);
            return k_exit_ok;
        }
        if (a == "--") {
            options_done = true;
        } else if (a == "--recursive") {
            recursive = true;
        } else if (a == "--future") {
            future = true;
        } else if (a == "--utf8") {
            utf8 = true;
        } else if (a == "--name" || a == "--depth" || a == "--last-level" || a == "--attr" ||
                   a == "--within-days" || a == "--within-hours" || a == "--within-minutes" ||
                   a == "--within-seconds" || a == "--time" || a == "--min-size" ||
                   a == "--max-size") {
            // Every option in this group consumes the next argument as its value. The error text
            // "bad" is built once here for all of them.
            if (i + 1 >= argc) return usage(std::string(a) + " needs a value");
            const std::string_view v = argv[++i];
            const std::string bad = "bad value for " + std::string(a) + ": " + std::string(v);
            if (a == "--name") {
                // Each pattern as its own entry of the list, as the search window adds them.
                const std::string patterns = system_path(argv[i]);
                std::size_t start = 0;
                // Uses <= so the piece after the last ';' is handled. That last piece sets end to
                // size, and start then becomes size + 1, which ends the loop.
                while (start <= patterns.size()) {
                    std::size_t end = patterns.find(';', start);
                    if (end == std::string::npos) end = patterns.size();
                    std::string_view p(patterns.data() + start, end - start);
                    while (!p.empty() && p.front() == ' ')
                        p.remove_prefix(1);
                    while (!p.empty() && p.back() == ' ')
                        p.remove_suffix(1);
                    if (!p.empty() && s.add_pattern(p) != 0)
                        return fail("find", k_exit_failed, "out of memory");
                    start = end + 1;
                }
            } else if (a == "--depth") {
                if (!parse_number(v, depth) || depth < 0) return usage(bad);
                have_depth = true;
            } else if (a == "--last-level") {
                if (!parse_number(v, last_level) || last_level < 0) return usage(bad);
                have_last = true;
            } else if (a == "--attr") {
                if (!apply_attr(s, v)) return usage(bad);
            } else if (a == "--time") {
                if (v == "write")
                    s.time_kind = k_time_write;
                else if (v == "create")
                    s.time_kind = k_time_creation;
                else if (v == "access")
                    s.time_kind = k_time_access;
                else
                    return usage(bad);
            } else if (a == "--min-size" || a == "--max-size") {
                std::int64_t n = 0;
                // from_chars accepts a leading '-', so negative sizes are rejected here. Overflow
                // fails inside parse_number.
                if (!parse_number(v, n) || n < 0) return usage(bad);
                (a == "--min-size" ? s.size_min : s.size_max) = n;
                (a == "--min-size" ? have_min : have_max) = true;
            } else {
                std::int32_t n = 0;
                if (!parse_number(v, n)) return usage(bad);
                // All four --within options and --between share one date slot, so a second date
                // criterion of any kind is a usage error.
                if (have_within || have_between) return usage("only one date criterion");
                have_within = true;
                if (a == "--within-days") s.set_within_days(n);
                if (a == "--within-hours") s.set_within_hours(n);
                if (a == "--within-minutes") s.set_within_minutes(n);
                if (a == "--within-seconds") s.set_within_seconds(n);
            }
        } else if (a == "--between") {
            // --between consumes the next two arguments; both must exist before either is parsed.
            if (i + 2 >= argc) return usage("--between needs two values");
            if (have_within || have_between) return usage("only one date criterion");
            c_time from, to;
            if (!parse_date_time(argv[i + 1], from) || !parse_date_time(argv[i + 2], to))
                return usage(std::string("bad value for --between: ") + argv[i + 1] + " " +
                             argv[i + 2]);
            i += 2;
            // The range's start goes to the search as its base and the range's end as its end. Any
            // nonzero status from either call is reported as out of memory.
            if (s.set_base(from, from) != 0 || s.set_end(to, to) != 0)
                return fail("find", k_exit_failed, "out of memory");
            have_between = true;
        } else {
            return usage("unknown option " + std::string(a));
        }
    }

    if (folders.empty()) return usage("FOLDER is required");
    if (int(recursive) + int(have_depth) + int(have_last) > 1)
        return usage("--recursive, --depth and --last-level exclude each other");
    // --future only flips the direction of a --within window, so it needs one.
    if (future && !have_within) return usage("--future needs one of the --within options");

    s.recurse_all = recursive ? 1 : 0;
    if (have_depth || have_last) {
        s.recurse_limited = 1;
        // --last-level reuses depth_limit to search that many levels. The filtering down to the
        // last level happens later, in list_found_last_level.
        s.depth_limit = have_depth ? depth : last_level;
    }
    if (s.commit_patterns() != 0) s.clear_patterns(); // no --name: every name passes
    if (have_within) {
        s.date_filter = 1;
        s.date_direction = future ? 1 : 0;
        // The base time is read after all options are parsed, so a --within window is measured
        // from just before the search starts.
        if (s.set_base_now() != 0) return fail("find", k_exit_failed, "cannot read the clock");
    }
    // The ends of a --between range were already stored while parsing; here only the filter is
    // switched on.
    if (have_between) s.date_filter = 1;
    if (have_min || have_max) {
        s.size_filter = 1;
        // The mode follows which bounds were given: --min-size 10 alone gives k_size_min_only.
        s.size_mode = have_min && have_max ? k_size_both
                      : have_min           ? k_size_min_only
                                           : k_size_max_only;
    }

    int status = k_exit_ok;
    bool any = false;
    // Each folder is tried on its own. A failure is reported and leaves status nonzero even when
    // other folders succeed. r == -2 marks a path that is not an existing folder.
    for (const char* f : folders) {
        const int r = s.add_start_folder(system_path(f));
        if (r == 0) {
            any = true;
        } else {
            status =
                fail("find", k_exit_failed,
                     std::string(r == -2 ? "not an existing folder: '" : "cannot use folder '") +
                         f + "'");
        }
    }
    if (!any) return status;
    // Runs only after every start folder has been added.
    s.index_start_folders();

    c_progress_bar bar;
    s.progress_bar = &bar;
    const int r = run_job(s, k_job_file_search, bar, "find");
    // Unreadable folders are only reported; they do not change the exit status.
    for (const auto& skipped : s.skipped_folders())
        fail("find", 0,
             "cannot read folder '" + shown(skipped.path) + "': " + std::strerror(skipped.error));
    if (r == -3) return fail("find", k_exit_failed, "the date range is empty (both ends equal)");
    if (r < 0) return fail("find", k_exit_failed, "search failed (" + std::to_string(r) + ")");

    std::vector<c_pathtree*> found;
    // With --last-level, only the entries on that level are listed; otherwise every match in the
    // tree is listed.
    const int lr = have_last ? list_found_last_level(*s.tree(), last_level, found)
                             : list_found(*s.tree(), found);
    if (lr != 0) return fail("find", k_exit_failed, "out of memory");

    // The buffer is static because stdout may still use it after run_find returns; a local array
    // would be gone by the final flush at exit.
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    for (const c_pathtree* e : found) {
        if (utf8) {
            const std::string native = shown(e->full_path());
            std::fwrite(native.data(), 1, native.size(), stdout);
        } else {
            std::fputs(e->full_path(), stdout);
        }
        std::fputc('\n', stdout);
    }
    // The flush shows write errors that buffered output hid, such as a closed pipe.
    if (std::fflush(stdout) != 0) return fail("find", k_exit_failed, "cannot write the output");
    return status;
}

} // namespace cli
