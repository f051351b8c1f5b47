// vantrel2-cli grep [-i] [-w] [--escapes] [--anchor KIND] -e WORD... [--not WORD]...
//                   [--and -e WORD...]... [-r] PATH...
#include "app/cli_common.h"
#include "app/cli_progress.h"

#include "filesearch/c_filesrch2.h"
#include "grep/c_filegrep.h"
#include "platform/cp932.h"
#include "platform/fs.h"
#include "platform/native_path.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

int run_grep(int argc, char** argv);

namespace {

constexpr const char* k_usage =
    "usage: vantrel2-cli grep [-i] [-w] [--escapes] [--anchor whole|head|tail|any] -e WORD "
    "[-e WORD]... [--not WORD]... [--and -e WORD...]... [-r] [--utf8] PATH...\n";

constexpr const char* k_help =
    "usage: vantrel2-cli grep [options] PATH...\n"
    "\n"
    "Searches the files for the lines that hold a keyword of every group and\n"
    "no exclusion keyword. Files in EUC-JP or JIS are converted to Shift-JIS\n"
    "first. The report is printed: for each file with hits its path, then for\n"
    "each matching line \":N\" (its number from 1) and the line, then an empty\n"
    "line; \"PATH: ERROR N\" for a file that could not be searched.\n"
    "\n"
    "  -e WORD            a keyword of the current group\n"
    "  --not WORD         an exclusion keyword of the current group\n"
    "  --and              start the next group\n"
    "  -i                 ignore letter case and katakana/hiragana (for the\n"
    "                     keywords that follow)\n"
    "  -w                 ignore full/half width (for the keywords that follow)\n"
    "  --escapes          `t is a tab, `n a line break, `` a back quote (for the\n"
    "                     keywords that follow)\n"
    "  --anchor KIND      whole, head, tail or any (default) part of the line\n"
    "                     (for the keywords that follow)\n"
    "  -r                 PATH may be a folder: every file below it that is not\n"
    "                     hidden or a system file is searched\n"
    "  --utf8             print the report in UTF-8 instead of Shift-JIS (file\n"
    "                     names as the file system spells them)\n"
    "\n"
    "Report lines end with CR LF. Exit status: 0 done (also when nothing was\n"
    "found), 1 a file could not be searched or a PATH is missing, 2 bad usage.\n";

// The report as it comes, to standard output, without styles.
class stdout_report : public t_styled_output {
  public:
    explicit stdout_report(bool utf8) : utf8_(utf8) {}
    // Writes whatever is still buffered; any failure here is lost. run_grep calls flush itself
    // first so that it can check the result.
    ~stdout_report() override { flush(); }
    void set_style(std::uint8_t) override {}
    void append(std::string_view text) override { buffer_.append(text); }
    // Flushes only at a line end, and only once the buffer reaches 64 KiB, so a single line can
    // push it past that size.
    void end_line() override {
        buffer_ += "\r\n";
        // Whole lines only, so that no character is cut for the conversion.
        if (buffer_.size() >= (1u << 16)) flush();
    }
    // failed_ stays set after any failed write or flush, so a later success cannot hide an earlier
    // failure.
    bool flush() {
        if (!buffer_.empty()) {
            // The name conversion: file names come out as the file system
            // spells them, also those that Shift-JIS cannot hold.
            const std::string out = utf8_ ? platform::to_native(buffer_) : std::string();
            const std::string& b = utf8_ ? out : buffer_;
            if (std::fwrite(b.data(), 1, b.size(), stdout) != b.size()) failed_ = true;
            buffer_.clear();
        }
        if (std::fflush(stdout) != 0) failed_ = true;
        return !failed_;
    }

  private:
    bool utf8_;
    bool failed_ = false;
    std::string buffer_;
};

// The keyword options in force while parsing. Each keyword copies them when it is added, and --and
// does not reset them.
struct keyword_options {
    bool ignore_case = false;
    bool ignore_width = false;
    bool escapes = false;
    std::int32_t kind = k_grep_any;
};

// Stores the position in k_names as the kind, so "tail" gives 2. Unknown text leaves kind
// unchanged.
bool parse_anchor(std::string_view s, std::int32_t& kind) {
    static const char* const k_names[] = {"whole", "head", "tail", "any"};
    for (std::int32_t k = 0; k < 4; ++k) {
        if (s == k_names[k]) {
            kind = k;
            return true;
        }
    }
    return false;
}

// Adds every file that the file search finds below the folder (hidden and
// system entries left out, as its default rules do), in its listing order.
int add_folder(c_filegrep& job, const std::string& folder, const char* shown) {
    // Uses a full recursive search with the search's default attribute rules.
    c_filesrch2 search;
    search.recurse_all = 1;
    if (search.add_start_folder(folder) != 0 || search.index_start_folders() != 0)
        return fail("grep", k_exit_failed, std::string(shown) + ": cannot be searched");
    // Runs the search directly, with no progress bar.
    if (search.run() != 0 || !search.tree())
        return fail("grep", k_exit_failed, std::string(shown) + ": cannot be searched");
    // Folders the search could not read are printed here and do not change the return value.
    for (const auto& s : search.skipped_folders())
        std::fprintf(stderr, "vantrel2-cli grep: %s: %s\n", platform::to_native(s.path).c_str(),
                     std::strerror(s.error));
    std::vector<c_pathtree*> found;
    if (list_found(*search.tree(), found) != 0) return fail("grep", k_exit_failed, "out of memory");
    // The listing's sizes are taken as they are: a file that changes or
    // vanishes before it is searched shows in the report.
    for (c_pathtree* e : found)
        if ((e->attributes() & platform::k_attr_directory) == 0) (void)job.add_file(*e);
    return k_exit_ok;
}

} // namespace

int run_grep(int argc, char** argv) {
    c_filegrep job;
    // Must succeed before words() is used.
    if (job.prepare() != 0) return fail("grep", k_exit_failed, "out of memory");
    c_grepwords* set = job.words();
    // A null group means the next keyword starts a new group.
    c_grepwords* group = nullptr;
    keyword_options opts;
    bool recursive = false, utf8 = false, options_done = false;
    std::vector<const char*> paths;

    // The keyword must convert exactly to Shift-JIS and must not be empty afterwards. The group is
    // created on the first keyword after --and. The current options are copied into the word, so
    // in "-e A -i -e B" only B ignores case.
    auto add_word = [&](const char* text, bool exclude) -> int {
        std::string key;
        if (!platform::utf8_to_sjis_exact(text, key))
            return usage_error(
                "grep", k_usage,
                std::string("keyword holds characters that Shift-JIS cannot hold: ") + text);
        if (key.empty()) return usage_error("grep", k_usage, "empty keyword");
        if (!group && !(group = set->new_group()))
            return fail("grep", k_exit_failed, "out of memory");
        c_grepword* w = group->new_word();
        if (!w || w->set_key(key) != 0) return fail("grep", k_exit_failed, "out of memory");
        w->match_kind = opts.kind;
        w->exclude = exclude ? 1 : 0;
        w->ignore_case = opts.ignore_case ? 1 : 0;
        w->ignore_width = opts.ignore_width ? 1 : 0;
        w->escapes = opts.escapes ? 1 : 0;
        return k_exit_ok;
    };

    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (options_done || a.empty() || a[0] != '-' || a == "-") {
            paths.push_back(argv[i]);
            continue;
        }
        // On a missing value it prints the usage error and returns null; the caller then returns
        // k_exit_usage.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                usage_error("grep", k_usage, std::string(what) + " needs a value");
                return nullptr;
            }
            return argv[++i];
        };
        if (is_help(a)) {
            std::fputs(k_help, stdout);
            return k_exit_ok;
        } else if (a == "--") {
            options_done = true;
        } else if (a == "-i") {
            opts.ignore_case = true;
        } else if (a == "-w") {
            opts.ignore_width = true;
        } else if (a == "--escapes") {
            opts.escapes = true;
        } else if (a == "--anchor") {
            const char* v = value("--anchor");
            if (!v) return k_exit_usage;
            if (!parse_anchor(v, opts.kind))
                return usage_error("grep", k_usage, "--anchor takes whole, head, tail or any");
        } else if (a == "-e" || a == "--not") {
            const char* v = value(a == "-e" ? "-e" : "--not");
            if (!v) return k_exit_usage;
            if (int r = add_word(v, a == "--not"); r != k_exit_ok) return r;
        } else if (a == "--and") {
            // Rejects --and at the start and "--and --and", because the current group has no
            // keyword yet.
            if (!group || group->stored_count() == 0)
                return usage_error("grep", k_usage, "--and needs a keyword before it");
            group = nullptr;
        } else if (a == "-r") {
            recursive = true;
        } else if (a == "--utf8") {
            utf8 = true;
        } else {
            return usage_error("grep", k_usage, std::string("unknown option ") + argv[i]);
        }
    }
    // A trailing --and leaves an empty last group; no keyword at all gives the other message.
    if (!group || group->stored_count() == 0)
        return usage_error("grep", k_usage,
                           set->stored_count() == 0 ? "no keyword given (-e WORD)"
                                                    : "--and needs a keyword after it");
    if (paths.empty()) return usage_error("grep", k_usage, "no PATH given");
    // The set is reindexed first, and the count it returns drives the reindexing of each group.
    for (std::int32_t i = 0, n = set->reindex(); i < n; ++i)
        set->group(i)->reindex();

    int status = k_exit_ok;
    for (const char* arg : paths) {
        const std::string path = system_path(arg);
        platform::file_facts facts;
        int err = 0;
        // A path whose facts cannot be read is reported and skipped; the remaining paths are still
        // searched.
        if (platform::query_facts(path.c_str(), facts, &err) != 0) {
            status = fail("grep", k_exit_failed, std::string(arg) + ": " + std::strerror(err));
            continue;
        }
        if (facts.attributes & platform::k_attr_directory) {
            if (!recursive) {
                status = fail("grep", k_exit_failed, std::string(arg) + ": is a folder (use -r)");
                continue;
            }
            if (int r = add_folder(job, path, arg); r != k_exit_ok) status = r;
        } else if (job.add_file(path.c_str()) != 0) {
            status = fail("grep", k_exit_failed, std::string(arg) + ": cannot be added");
        }
    }
    // Runs after every file has been added. With no files at all, nothing is printed and the
    // status collected so far is returned.
    if (job.index_files() != 0) return fail("grep", k_exit_failed, "out of memory");
    if (job.file_count() == 0) return status;

    stdout_report report(utf8);
    job.report = &report;
    c_progress_bar bar;
    job.progress_bar = &bar;
    const int r = run_job(job, k_job_grep, bar, "grep");
    // Flushes before looking at r, so the part of the report already produced is written even when
    // the search failed.
    if (!report.flush()) return fail("grep", k_exit_failed, "cannot write the report");
    if (r < 0) return fail("grep", k_exit_failed, "the search failed (" + std::to_string(r) + ")");
    // Files that could not be searched make the exit status 1 even when the job itself succeeded.
    if (job.failed_count() > 0) status = k_exit_failed;
    return status;
}

} // namespace cli
