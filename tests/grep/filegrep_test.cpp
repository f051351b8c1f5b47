// The word search job: files, report, failures, cancelling.
#include "grep/c_filegrep.h"
#include "grep_support.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using greptest::excluded;
using greptest::groups;
using greptest::word;
using testsupport::temp_dir;

// Report styles: bold for the path and line number, bold underlined for hits, grey for the rest of
// a hit line, and default for the line-end markers that pieces() adds.
constexpr std::uint8_t B = k_style_bold;
constexpr std::uint8_t BU = k_style_bold | k_style_underline;
constexpr std::uint8_t G = k_style_grey;
constexpr std::uint8_t D = k_style_default;

// The report as (text, style) pieces, line ends shown as "|".
std::vector<std::pair<std::string, std::uint8_t>> pieces(const c_plain_report& r) {
    std::vector<std::pair<std::string, std::uint8_t>> out;
    const std::string text = r.text();
    std::size_t at = 0;
    for (const auto& run : r.runs()) {
        // Runs are taken in order; any text between them must be whole CRLF pairs, each turned
        // into a | piece.
        for (; at < run.offset; at += 2) {
            EXPECT_EQ(text.substr(at, 2), "\r\n");
            out.emplace_back("|", D);
        }
        out.emplace_back(text.substr(run.offset, run.length), run.style);
        at = run.offset + run.length;
    }
    // Line ends after the last run, such as the blank line that closes a file's entry.
    for (; at < text.size(); at += 2) {
        EXPECT_EQ(text.substr(at, 2), "\r\n");
        out.emplace_back("|", D);
    }
    return out;
}

// A job over the files with the keyword groups, reporting into `report`.
void setup(c_filegrep& job, c_plain_report& report, const std::vector<std::string>& files,
           const groups& gs) {
    // The order is prepare, then add_file for each path, then index_files, before the words are
    // filled in and the report attached.
    ASSERT_EQ(job.prepare(), 0);
    for (const auto& f : files)
        ASSERT_EQ(job.add_file(f.c_str()), 0) << f;
    ASSERT_EQ(job.index_files(), 0);
    greptest::fill(*job.words(), gs);
    job.report = &report;
}

TEST(filegrep, report_lines_and_styles) {
    temp_dir dir;
    const std::string a = dir.write("a.txt", "none\nkey one\nkey zz\n");
    const std::string none = dir.write("b.txt", "nothing here\n");
    // EUC-JP: 東京 key, then out-of-order and overlapping hits.
    const std::string c = dir.write("c.txt", "\xc5\xec\xb5\xfe key\nxkeyey cd ab\n");
    c_filegrep job;
    c_plain_report report;
    setup(job, report, {a, none, c}, {{word{"key"}, word{"eye"}, excluded("zz")}});
    ASSERT_EQ(job.run(), 0);

    using P = std::pair<std::string, std::uint8_t>;
    // For each marked file: its path, then for each hit line a :number line, the line itself and a
    // blank line. b.txt has no hit and gives nothing; in xkeyey the hits key and eye overlap and
    // become one run, keye.
    const std::vector<P> expected = {
        {a, B},
        {"|", D},
        {":2", B},
        {"|", D},
        {"key", BU},
        {" one", G},
        {"|", D},
        {"|", D},
        {c, B},
        {"|", D},
        {":1", B},
        {"|", D},
        {"\x93\x8c\x8b\x9e ", G},
        {"key", BU},
        {"|", D},
        {"|", D},
        {":2", B},
        {"|", D},
        {"x", G},
        {"keye", BU},
        {"y cd ab", G},
        {"|", D},
        {"|", D},
    };
    EXPECT_EQ(pieces(report), expected);
    EXPECT_TRUE(job.file(0)->marked());
    EXPECT_FALSE(job.file(1)->marked());
    EXPECT_TRUE(job.file(2)->marked());
}

TEST(filegrep, hits_out_of_order_and_adjacent) {
    temp_dir dir;
    const std::string a = dir.write("a.txt", "ab cdab");
    c_filegrep job;
    c_plain_report report;
    // Two groups, cd and ab; the one line holds both.
    setup(job, report, {a}, {{word{"cd"}}, {word{"ab"}}});
    ASSERT_EQ(job.run(), 0);
    const std::string text = report.text();
    EXPECT_EQ(text, a + "\r\n:1\r\nab cdab\r\n\r\n");
    std::vector<t_styled_run> line_runs;
    for (const auto& r : report.runs())
        if (r.offset >= a.size() + 6) line_runs.push_back(r);
    const std::size_t s = a.size() + 6;
    // ab, space, cd and ab: two bold runs side by side stay one run of text.
    EXPECT_EQ(line_runs, (std::vector<t_styled_run>{{s, 2, BU}, {s + 2, 1, G}, {s + 3, 4, BU}}));
}

TEST(filegrep, failures_are_report_lines_and_the_run_goes_on) {
    temp_dir dir;
    const std::string gone = dir.write("gone.txt", "key\n");
    const std::string empty = dir.write("empty.txt", "");
    const std::string folder = dir.write("folder", "key\n");
    const std::string good = dir.write("good.txt", "key\n");
    c_filegrep job;
    c_plain_report report;
    setup(job, report, {gone, empty, folder, good}, {{word{"key"}}});
    // After adding: one file vanishes, one becomes a folder.
    std::filesystem::remove(gone);
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    c_progress_bar bar;
    bar.set_position(55);
    job.progress_bar = &bar;
    // Each failing file leaves an ERROR line and the run goes on; the empty file gives no line at
    // all.
    ASSERT_EQ(job.run(), 0);
    EXPECT_EQ(report.text(), gone + ": ERROR -91\r\n" + folder + ": ERROR -91\r\n" + good +
                                 "\r\n:1\r\nkey\r\n\r\n");
    // All four files were passed, and the bar set to 55 is back at 0 when the run ends.
    EXPECT_EQ(job.current(), 4);
    EXPECT_EQ(bar.position(), 0);
    EXPECT_FALSE(job.file(0)->marked());
    EXPECT_TRUE(job.file(3)->marked());
}

TEST(filegrep, adding_files) {
    temp_dir dir;
    const std::string f = dir.write("f.txt", "12345");
    c_filegrep job;
    // add_file before prepare gives -2.
    EXPECT_EQ(job.add_file(f.c_str()), -2);
    ASSERT_EQ(job.prepare(), 0);
    EXPECT_EQ(job.add_file(nullptr), -1);
    EXPECT_EQ(job.add_file(""), -1);
    // A missing path gives -5 and a folder gives -6.
    EXPECT_EQ(job.add_file(dir.file("missing").c_str()), -5);
    EXPECT_EQ(job.add_file(dir.path().c_str()), -6);
    ASSERT_EQ(job.add_file(f.c_str()), 0);
    EXPECT_EQ(job.file_count(), 0); // until indexed
    ASSERT_EQ(job.index_files(), 0);
    ASSERT_EQ(job.file_count(), 1);
    EXPECT_EQ(std::string(job.file(0)->full_path()), f);
    // size is the file's length in bytes, 5.
    EXPECT_EQ(job.file(0)->size(), 5);

    // From a path tree: its children, or its flat list; failing entries are skipped.
    c_pathtree tree;
    const std::string g = dir.write("g.txt", "1");
    for (const std::string& p : {f, dir.file("missing"), g})
        tree.add_new_child()->set_full_path(p);
    tree.rebuild_index();
    c_filegrep from_children;
    ASSERT_EQ(from_children.prepare(), 0);
    // false takes the tree's children; the missing path is skipped, leaving f and g in that order.
    ASSERT_EQ(from_children.add_files(tree, false), 0);
    ASSERT_EQ(from_children.file_count(), 2);
    EXPECT_EQ(std::string(from_children.file(1)->full_path()), g);
    ASSERT_EQ(tree.build_flat_list(false, k_flat_all_levels, 0), 0);
    c_filegrep from_list;
    ASSERT_EQ(from_list.prepare(), 0);
    // true takes the flat list built just above, with the same result.
    ASSERT_EQ(from_list.add_files(tree, true), 0);
    EXPECT_EQ(from_list.file_count(), 2);
}

TEST(filegrep, run_preconditions_and_copied_words) {
    temp_dir dir;
    const std::string f = dir.write("f.txt", "abc\n");
    c_filegrep job;
    // Without prepare, run gives -1, as it does below with no indexed file.
    EXPECT_EQ(job.run(), -1);
    EXPECT_EQ(job.copy_words(nullptr), -1);
    c_grepwords source(false);
    EXPECT_EQ(job.copy_words(&source), -2); // no own set before prepare
    ASSERT_EQ(job.prepare(), 0);
    EXPECT_EQ(job.run(), -1); // no files
    ASSERT_EQ(job.add_file(f.c_str()), 0);
    ASSERT_EQ(job.index_files(), 0);
    EXPECT_EQ(job.run(), -3); // no group
    c_grepwords* g = source.new_group();
    source.reindex();
    ASSERT_EQ(job.copy_words(&source), 0);
    // The copied group is still empty, so run gives -4.
    EXPECT_EQ(job.run(), -4); // its first group has no keyword
    g->new_word()->set_key("b");
    g->reindex();
    c_plain_report report;
    job.report = &report;
    // The job searches with its own copy: the source's new keyword is not in it.
    EXPECT_EQ(job.run(), -4);
    c_filegrep second;
    ASSERT_EQ(second.prepare(), 0);
    ASSERT_EQ(second.add_file(f.c_str()), 0);
    ASSERT_EQ(second.index_files(), 0);
    // A copy taken after the keyword was added searches for b and reports the line.
    ASSERT_EQ(second.copy_words(&source), 0);
    second.report = &report;
    EXPECT_EQ(second.run(), 0);
    EXPECT_EQ(report.text(), f + "\r\n:1\r\nabc\r\n\r\n");
}

// A job that stops in the middle of its first hit until the interface thread
// has raised the cancel flag.
class held_grep : public c_filegrep {
  public:
    // Set by the worker on entering the first hit and polled by the test thread.
    std::atomic<bool> in_first_hit{false};
    // Starts at 99, so a run that never returned can be told apart.
    std::atomic<int> result{99};
    int run() override {
        result = c_filegrep::run();
        return result;
    }

  protected:
    int hit(std::int32_t n, const char* line, std::int32_t length, const t_grephit* hits,
            std::int32_t count) override {
        // Only the first call waits: exchange sets the flag and returns false just once.
        if (!in_first_hit.exchange(true)) {
            // The worker spins here until the test requests a stop, so the cancel lands while this
            // hit is being reported.
            while (!cancel_requested())
                std::this_thread::yield();
        }
        return c_filegrep::hit(n, line, length, hits, count);
    }
};

TEST(filegrep, cancel_on_the_worker_keeps_the_partial_report) {
    temp_dir dir;
    const std::string a = dir.write("a.txt", "key 1\nkey 2\nkey 3\n");
    const std::string b = dir.write("b.txt", "key 4\n");
    // Both skim settings must stop the same way.
    for (bool skim : {true, false}) {
        held_grep job;
        job.skim = skim;
        c_plain_report report;
        setup(job, report, {a, b}, {{word{"key"}}});
        c_thread worker;
        ASSERT_EQ(worker.set_job(k_job_grep, &job), 0);
        ASSERT_EQ(worker.resume(), 0);
        // Wait until the worker is held inside its first hit.
        while (!job.in_first_hit)
            std::this_thread::yield();
        worker.request_stop();
        worker.wait_for();
        EXPECT_FALSE(worker.is_running());
        // run gives 1 when cancelled.
        EXPECT_EQ(job.result, 1);
        // The line being reported is finished; no later line was examined.
        EXPECT_EQ(report.text(), a + "\r\n:1\r\nkey 1\r\n\r\n");
        // The file was finished (its index advanced); the next was not begun.
        EXPECT_EQ(job.current(), 1);
        EXPECT_FALSE(job.file(1)->marked());
    }
}

} // namespace
