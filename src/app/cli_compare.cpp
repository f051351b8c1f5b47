// vantrel2-cli compare --mode MODE [options] SOURCE... [--with TARGET...]
#include "app/cli_common.h"
#include "app/cli_progress.h"

#include "explorer/c_pathtree.h"
#include "filecmp/c_filecmp.h"
#include "platform/fs.h"
#include "platform/native_path.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

int run_compare(int argc, char** argv);

namespace {

// Written to stderr after the message of every usage error, by usage_error.
constexpr const char* k_usage =
    "usage: vantrel2-cli compare --mode binary|image|line|word|sentence|folder [--show-all] "
    "[--threshold N] [--sample N] [--size-ratio N] [--ignore-case] [--ignore-width] "
    "[--no-kanji] [--aspect N] [--step-x N] [--step-y N] [--limits R,G,B] [--utf8] "
    "SOURCE... [--with TARGET...]\n";

// Written to stdout for --help or -h, which then ends the command with exit status 0.
constexpr const char* k_help =
    "usage: vantrel2-cli compare --mode MODE [options] SOURCE... [--with TARGET...]\n"
    "\n"
    "Compares every SOURCE file with every TARGET file (without --with, the\n"
    "SOURCE files with each other) and prints the report, one line each:\n"
    "  0 TAB TAB folder TAB name                  a source file\n"
    "  1 TAB n TAB TAB TAB folder TAB name TAB p%  its n-th similar target\n"
    "  1 TAB x TAB TAB TAB folder TAB name TAB p%  a target that is not (--show-all)\n"
    "and \"FILE1 Open ERROR : path\" and the like for files that fail. A target\n"
    "joins at most one group.\n"
    "\n"
    "  --mode binary     the same bytes\n"
    "  --mode image      similar pictures (.bmp, .jpg, .jpeg)\n"
    "  --mode line|word|sentence\n"
    "                    similar texts, by lines, words or sentences\n"
    "  --mode folder     SOURCE and TARGET are one folder each: files are paired\n"
    "                    by name without case; after the report one line per\n"
    "                    file of SOURCE: same, differ or unpaired, TAB, its name\n"
    "  --show-all        also report targets that are not similar\n"
    "  --threshold N     similar above N % of found units or matching cells\n"
    "                    (texts 90, pictures 70)\n"
    "  --sample N        look for the longest N % of a source's units (5; 0 all)\n"
    "  --size-ratio N    compare texts only when their sizes agree to N % (75)\n"
    "  --ignore-case     letters of either case are equal\n"
    "  --ignore-width    full-width and half-width forms are equal\n"
    "  --no-kanji        read texts one byte at a time\n"
    "  --aspect N        compare pictures only when their aspects agree to N % (75)\n"
    "  --step-x N, --step-y N\n"
    "                    grid steps in % of the smaller picture (5 each)\n"
    "  --limits R,G,B    largest colour differences in % of 255 that count as\n"
    "                    equal, strictly below (10,10,10)\n"
    "  --utf8            print in UTF-8 instead of Shift-JIS\n"
    "\n"
    "Exit status 1 when an input is missing or a file could not be compared.\n";

// Takes only a whole decimal string from 0 to 100: "75" gives 75, while "7x" fails because
// from_chars stops before the end, "+5" fails because from_chars takes no plus sign, and "-1" and
// "101" fail the range test. On failure out keeps its old value.
bool parse_percent(std::string_view s, std::int32_t& out) {
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < 0 || v > 100)
        return false;
    out = v;
    return true;
}

// Reads exactly three percents separated by commas. For "10,20,30": the first pass parses "10" and
// drops three bytes, the second parses "20", the third takes the rest, "30". A fourth field, as in
// "1,2,3,4", reaches the third pass as "3,4" and fails there.
bool parse_limits(std::string_view s, std::int32_t (&out)[3]) {
    for (int i = 0; i < 3; ++i) {
        // The last field has no comma after it, so its end is the end of what is left.
        const std::size_t comma = i < 2 ? s.find(',') : s.size();
        if (comma == std::string_view::npos || !parse_percent(s.substr(0, comma), out[i]))
            return false;
        s.remove_prefix(i < 2 ? comma + 1 : comma);
    }
    return true;
}

// Returns 0 for an unknown name, which run_compare treats as a bad --mode value and also as the
// sign that no mode was given.
int mode_of(std::string_view name) {
    if (name == "binary") return k_cmp_binary;
    if (name == "image") return k_cmp_image;
    if (name == "line") return k_cmp_lines;
    if (name == "word") return k_cmp_words;
    if (name == "sentence") return k_cmp_sentences;
    if (name == "folder") return k_cmp_folders;
    return 0;
}

// Report lines straight to standard output as the engine writes them.
class stdout_report : public t_filecmp_output {
  public:
    // utf8 decides whether each report line is passed through platform::to_native before it is
    // written.
    explicit stdout_report(bool utf8) : utf8_(utf8) {}
    // Nothing is held here to clear: every line has already gone to stdout.
    void clear() override {}
    // Writes each line at once with its own newline and always returns true.
    bool add_line(std::string_view line) override {
        // Any line naming an ERROR, such as a file that cannot be opened, marks the whole run as
        // failed for the exit status.
        if (line.find(" ERROR : ") != std::string_view::npos) failed_ = true;
        const std::string shown = utf8_ ? platform::to_native(line) : std::string(line);
        std::fwrite(shown.data(), 1, shown.size(), stdout);
        std::fputc('\n', stdout);
        return true;
    }
    // Read at the end of run_compare: true makes the exit status 1 even though the report was
    // printed in full.
    bool failed() const { return failed_; }

  private:
    bool utf8_;
    bool failed_ = false;
};

// A root whose children are the files.
std::unique_ptr<c_pathtree> list_of(const std::vector<std::string>& paths) {
    // Every path becomes one child of a fresh root; the root itself gets no path here.
    auto root = std::make_unique<c_pathtree>();
    for (const auto& p : paths) {
        c_pathtree* c = root->add_new_child();
        // A child that cannot be made or whose path cannot be set or split discards the whole
        // list, so the caller sees only nullptr.
        if (!c || c->set_full_path(p) != 0 || c->split() != 0) return nullptr;
    }
    // The index is rebuilt once, after all children are in place.
    return root->rebuild_index() == 0 ? std::move(root) : nullptr;
}

// A root standing for the folder, with its files (in name order) as children.
std::unique_ptr<c_pathtree> folder_list(const std::string& folder, std::string& error) {
    platform::dir_reader reader;
    if (reader.open(folder.c_str()) != 0) {
        error = "cannot read folder";
        return nullptr;
    }
    std::vector<std::string> names;
    platform::dir_entry e;
    while (reader.next(e)) {
        // Entries that are known to be folders are skipped; an entry whose facts could not be read
        // is kept as a file.
        if (e.facts_ok && (e.facts.attributes & platform::k_attr_directory)) continue;
        names.push_back(e.name);
    }
    // std::string comparison, so names are ordered by their bytes, upper case before lower case.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (const auto& n : names)
        paths.push_back(folder == "/" ? "/" + n : folder + "/" + n);
    auto root = list_of(paths);
    // The root then takes the folder's own path. A failure here or in list_of is reported as out
    // of memory.
    if (!root || root->set_full_path(folder) != 0 || root->split() != 0) {
        error = "out of memory";
        return nullptr;
    }
    return root;
}

} // namespace

int run_compare(int argc, char** argv) {
    c_filecmp job;
    std::vector<std::string> sources, targets;
    std::vector<const char*> source_args, target_args;
    bool with = false, options_done = false, utf8 = false;
    bool have_threshold = false;
    std::int32_t threshold = 0;
    int mode = 0;
    auto usage = [](const std::string& m) { return usage_error("compare", k_usage, m); };

    // Options and paths may be mixed in any order; the paths keep the order in which they were
    // given.
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // An empty argument, a lone "-" and anything after "--" is a path. It is a TARGET once
        // --with has been seen and a SOURCE before, so "a --with b c" gives sources a and targets
        // b and c.
        if (options_done || a.empty() || a[0] != '-' || a == "-") {
            (with ? target_args : source_args).push_back(argv[i]);
            continue;
        }
        // Checked before any other option, so --help anywhere ahead of "--" prints the help even
        // after bad options that were never reached.
        if (is_help(a)) {
            std::fputs(k_help, stdout);
            return k_exit_ok;
        }
        if (a == "--") {
            options_done = true;
        } else if (a == "--with") {
            // A second --with would leave unclear where the targets begin.
            if (with) return usage("--with given twice");
            with = true;
        } else if (a == "--show-all") {
            job.show_all = 1;
        } else if (a == "--ignore-case") {
            job.ignore_case = 1;
        } else if (a == "--ignore-width") {
            job.ignore_width = 1;
        } else if (a == "--no-kanji") {
            job.use_kanji = 0;
        } else if (a == "--utf8") {
            utf8 = true;
        } else if (a == "--mode" || a == "--threshold" || a == "--sample" || a == "--size-ratio" ||
                   a == "--aspect" || a == "--step-x" || a == "--step-y" || a == "--limits") {
            // Every option of this group takes the next argument as its value; ++i below skips
            // that value in the loop.
            if (i + 1 >= argc) return usage(std::string(a) + " needs a value");
            const std::string_view v = argv[++i];
            // Built before parsing so that the message quotes the value exactly as given.
            const std::string bad = "bad value for " + std::string(a) + ": " + std::string(v);
            bool ok = true;
            if (a == "--mode") {
                mode = mode_of(v);
                ok = mode != 0;
            } else if (a == "--threshold") {
                ok = parse_percent(v, threshold);
                // Kept apart from the job, because which threshold it sets depends on the mode,
                // and --mode may come later on the line.
                have_threshold = true;
            } else if (a == "--sample") {
                ok = parse_percent(v, job.text_sample);
            } else if (a == "--size-ratio") {
                ok = parse_percent(v, job.size_ratio);
            } else if (a == "--aspect") {
                ok = parse_percent(v, job.aspect_ratio);
            } else if (a == "--step-x") {
                ok = parse_percent(v, job.step_x);
            } else if (a == "--step-y") {
                ok = parse_percent(v, job.step_y);
            } else {
                // Written into the job's three colour limits together; a bad list returns a usage
                // error below.
                std::int32_t limits[3] = {0, 0, 0};
                ok = parse_limits(v, limits);
                job.red_limit = limits[0];
                job.green_limit = limits[1];
                job.blue_limit = limits[2];
            }
            if (!ok) return usage(bad);
        } else {
            return usage("unknown option " + std::string(a));
        }
    }
    // These checks run only after the whole line is read, so their order decides which message a
    // line with several faults gets.
    if (mode == 0) return usage("--mode is required");
    if (source_args.empty()) return usage("SOURCE is required");
    if (with && target_args.empty()) return usage("--with needs at least one TARGET");
    // Without --with the target list is empty, so folder mode always needs --with.
    if (mode == k_cmp_folders && (source_args.size() != 1 || target_args.size() != 1))
        return usage("folder mode takes one SOURCE folder and one TARGET folder (--with)");
    // In image mode N goes to the picture threshold; in every other mode, binary and folder
    // included, it goes to the text threshold. Without --threshold the job's own values stay.
    if (have_threshold)
        (mode == k_cmp_image ? job.image_threshold : job.text_threshold) = threshold;

    // Every input must exist and be of the kind the mode takes.
    int status = k_exit_ok;
    // Reports a bad input and moves on instead of returning, so every missing or wrong input is
    // named before the command gives up.
    auto check = [&](const char* arg, std::vector<std::string>& into) {
        std::string path = system_path(arg);
        // Trailing slashes are dropped but a lone "/" is kept: "dir//" becomes "dir".
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        platform::file_facts facts;
        if (platform::query_facts(path.c_str(), facts) != 0) {
            // Messages quote the argument as typed, not the converted path.
            status = fail("compare", k_exit_failed,
                          std::string("no such file or folder: '") + arg + "'");
            return;
        }
        const bool folder = (facts.attributes & platform::k_attr_directory) != 0;
        if (mode == k_cmp_folders && !folder) {
            status = fail("compare", k_exit_failed, std::string("not a folder: '") + arg + "'");
            return;
        }
        if (mode != k_cmp_folders && folder) {
            status =
                fail("compare", k_exit_failed, std::string("a folder, not a file: '") + arg + "'");
            return;
        }
        into.push_back(std::move(path));
    };
    for (const char* a : source_args)
        check(a, sources);
    for (const char* a : target_args)
        check(a, targets);
    // Only now, after all inputs were checked, does a failure end the command.
    if (status != k_exit_ok) return status;

    std::unique_ptr<c_pathtree> source, target;
    if (mode == k_cmp_folders) {
        std::string error;
        // Both lists hold exactly one folder here, checked by the folder-mode test above and by
        // check.
        source = folder_list(sources[0], error);
        if (!source) return fail("compare", k_exit_failed, error + ": '" + source_args[0] + "'");
        target = folder_list(targets[0], error);
        if (!target) return fail("compare", k_exit_failed, error + ": '" + target_args[0] + "'");
    } else {
        source = list_of(sources);
        // Without --with no target list is built; setup below is then given the source list twice,
        // so the sources are compared with each other.
        if (with) target = list_of(targets);
        if (!source || (with && !target)) return fail("compare", k_exit_failed, "out of memory");
    }

    // Static, so the buffer stays valid after run_compare returns until stdout is flushed and
    // closed at exit; the 64 KiB full buffering keeps a long report from being written line by
    // line.
    static char out_buffer[1 << 16];
    std::setvbuf(stdout, out_buffer, _IOFBF, sizeof out_buffer);
    stdout_report report(utf8);
    job.report = &report;
    // Any nonzero setup result ends the command, with the code in the message.
    const int r = job.setup(mode, source.get(), nullptr, target ? target.get() : source.get());
    if (r != 0) return fail("compare", k_exit_failed, "setup failed (" + std::to_string(r) + ")");
    c_progress_bar bar;
    job.progress_bars[0] = &bar;
    if (run_job(job, k_job_compare, bar, "compare") != 0)
        return fail("compare", k_exit_failed, "the compare did not run");

    // The per-file lines come after the whole report, one per file of SOURCE in name order.
    if (mode == k_cmp_folders) {
        const c_pathtree* first = job.list1();
        for (std::int32_t i = 0; i < first->child_count(); ++i) {
            const c_pathtree* e = first->child(i);
            // Same wins over paired; a file with no partner in TARGET is unpaired.
            std::string line = e->same() ? "same\t" : (e->paired() ? "differ\t" : "unpaired\t");
            line += utf8 ? platform::to_native(e->name_part()) : std::string(e->name_part());
            line += '\n';
            std::fwrite(line.data(), 1, line.size(), stdout);
        }
    }
    // The buffered output is only written now, so a full disk or a closed pipe shows up here and
    // gives exit status 1.
    if (std::fflush(stdout) != 0) return fail("compare", k_exit_failed, "cannot write the output");
    // Files that failed during the compare give 1 even though everything was printed.
    return report.failed() ? k_exit_failed : k_exit_ok;
}

} // namespace cli
