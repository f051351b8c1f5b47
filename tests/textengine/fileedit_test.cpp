/*
 * Tests the c_fileedit2 job frame itself: where it puts temporary files and that it removes them,
 * and the codes its entry points return to refuse bad input. It also covers replace all through a
 * search object, and what happens when a kind handler fails, a stop is requested or the disk
 * fills. fixed_search and failing_handler plug into the job's interfaces so each of these paths
 * can be driven directly. The disk-full case runs in a forked child under a file size limit, so
 * the limit never applies to the test process.
 */
#include "support/temp_dir.h"
#include "textengine/c_fileedit2.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::temp_dir;

// Counts the entries of a folder. The tests use it to show that refused or failed jobs leave no
// temporary files behind.
std::size_t files_in(const std::string& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// A plain substring search standing in for the editor's find object.
class fixed_search : public t_job_search {
  public:
    fixed_search(std::string find, std::string replace)
        : find_(std::move(find)), replace_(std::move(replace)) {}
    // Searches forward from position only. When nothing is found, found is false and start is 0.
    // match_length is always the pattern's length and word is always 0. With fail_ set, it returns
    // -1 before searching.
    int find_forward(const char* text, std::int32_t length, std::int32_t position, bool& found,
                     std::int32_t& start, std::int32_t& match_length, int& word) override {
        if (fail_) return -1;
        std::string_view t(text, static_cast<std::size_t>(length));
        auto at = t.find(find_, static_cast<std::size_t>(position));
        found = at != std::string_view::npos;
        start = found ? static_cast<std::int32_t>(at) : 0;
        match_length = static_cast<std::int32_t>(find_.size());
        word = 0;
        return 0;
    }
    // Hands out a pointer into replace_, so this object must outlive the job's use of the bytes.
    void replacement(int, const char*& bytes, std::int32_t& length) const override {
        bytes = replace_.data();
        length = static_cast<std::int32_t>(replace_.size());
    }
    bool fail_ = false;

  private:
    std::string find_, replace_;
};

TEST(c_fileedit2, temporary_names_and_cleanup) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    std::string out;
    std::int32_t count = -1;
    // An empty text, and a null pointer given with a length, are both refused with -1 before any
    // file is made.
    EXPECT_EQ(job.run_on_text(k_job_trim, "", 0, nullptr, &out, &count), -1);
    EXPECT_EQ(job.run_on_text(k_job_trim, nullptr, 4, nullptr, &out, &count), -1);
    EXPECT_EQ(files_in(tmp.path()), 0u) << "no file for an empty text";

    // Occupying the first name shows that the job skips names already present instead of
    // overwriting them.
    tmp.write("temp00000000.tmp", "occupied");
    ASSERT_EQ(job.run_on_text(k_job_trim, " a ", 3, nullptr, &out, &count), 0);
    // The input took temp00000001.tmp and was deleted; the output took the
    // next free name.
    EXPECT_EQ(out, tmp.file("temp00000002.tmp"));
    EXPECT_EQ(temp_dir::read(out), "a\r\n");
    // Only the occupied file and the output remain; the input copy is gone.
    EXPECT_EQ(files_in(tmp.path()), 2u);
    EXPECT_EQ(temp_dir::read(tmp.file("temp00000000.tmp")), "occupied");

    // A format given by the caller replaces the default pattern. Under it the output is again
    // number 1.
    job.set_temp_name_format("Vantrel2_%04d.tmp");
    ASSERT_EQ(job.run_on_text(k_job_trim, "b", 1, nullptr, &out, &count), 0);
    EXPECT_EQ(out, tmp.file("Vantrel2_0001.tmp"));
    job.set_temp_name_format("");
    EXPECT_EQ(job.temp_name_format(), "temp%08d.tmp");
}

TEST(c_fileedit2, refusals_of_the_frame_and_entry_points) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    std::string out = "unchanged";
    std::int32_t count = -1;
    // Codes seen here: -1 for a null path, an unknown kind or a kind with no handler; -2 for a
    // missing or empty file; -3 for replace all called without a search.
    EXPECT_EQ(job.run_on_file(k_job_trim, nullptr, nullptr, &out, &count), -1);
    EXPECT_EQ(job.run_on_file(k_job_trim, tmp.file("missing").c_str(), nullptr, &out, &count), -2);
    std::string in = tmp.write("in.txt", "abc");
    EXPECT_EQ(job.run_on_file(k_job_replace_all, in.c_str(), nullptr, &out, &count), -3);
    EXPECT_EQ(job.run_on_file(12, in.c_str(), nullptr, &out, &count), -1);
    EXPECT_EQ(job.run_on_file(k_job_html, in.c_str(), nullptr, &out, &count), -1)
        << "no HTML handler set";
    EXPECT_EQ(job.run_on_file(k_job_trim, tmp.write("empty", "").c_str(), nullptr, &out, &count),
              -2);
    // None of the refusals wrote to out.
    EXPECT_EQ(out, "unchanged");
    job.insert_source = 1;
    EXPECT_EQ(job.run_insert("a", 1, &out, &count), -3);
    job.insert_source = 0;
    EXPECT_EQ(job.run_insert("a", 1, &out, &count), -2);
    job.insert_source = 7;
    EXPECT_EQ(job.run_insert("a", 1, &out, &count), -1);
    job.copies = 1;
    EXPECT_EQ(job.run_columns("a", 1, &out, &count), -1);
    EXPECT_EQ(files_in(tmp.path()), 2u) << "only the two inputs of this test";
    EXPECT_EQ(temp_dir::read(in), "abc") << "the input file is never changed";

    c_fileedit2 nowhere;
    EXPECT_EQ(nowhere.set_temp_folder(tmp.file("missing")), 0) << "falls back to TEMP, TMP, /tmp";
}

TEST(c_fileedit2, replace_all_copies_line_ends_and_counts) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    std::string out;
    std::int32_t count = -1;
    // The text has three matches over two lines: "ab-ab\n" holds two and "cab\r\n" holds one.
    // count 3 therefore counts replacements, not lines, and each line keeps its own end, LF or CR
    // LF.
    fixed_search s("ab", "xyz");
    std::string text = "ab-ab\ncab\r\n";
    ASSERT_EQ(
        job.run_replace_all(text.data(), static_cast<std::int32_t>(text.size()), &s, &out, &count),
        0);
    EXPECT_EQ(temp_dir::read(out), "xyz-xyz\ncxyz\r\n");
    EXPECT_EQ(count, 3);
    fixed_search none("qq", "z");
    ASSERT_EQ(job.run_replace_all(text.data(), static_cast<std::int32_t>(text.size()), &none, &out,
                                  &count),
              0);
    EXPECT_EQ(temp_dir::read(out), text);
    EXPECT_EQ(count, 0);
    // A pattern spanning the whole text, line ends included, erases all of it.
    fixed_search erase("ab-ab\ncab\r\n", "");
    ASSERT_EQ(job.run_replace_all(text.data(), static_cast<std::int32_t>(text.size()), &erase, &out,
                                  &count),
              0);
    EXPECT_EQ(temp_dir::read(out), "") << "replace all may leave an empty text";
    // An error from the search ends the job with -3.
    none.fail_ = true;
    EXPECT_EQ(job.run_replace_all(text.data(), static_cast<std::int32_t>(text.size()), &none, &out,
                                  &count),
              -3);
}

// Fails on line number 2 with a code of its own, so the test can see that the code comes through
// unchanged.
struct failing_handler : t_kind_handler {
    int start(c_fileedit2&) override { return 0; }
    int line(c_fileedit2& job, std::int32_t n, const char* b, std::int32_t len) override {
        if (n == 2) return -42;
        job.output().write(b, len);
        return 0;
    }
    int finish(c_fileedit2&) override { return 0; }
};

TEST(c_fileedit2, a_failing_handler_deletes_the_output_and_records_the_error) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    failing_handler h;
    job.kind_handler = &h;
    std::string out;
    std::int32_t count = -1;
    // -42 comes back as the run's result and is recorded together with the line number that
    // failed. No file stays in the folder afterwards.
    EXPECT_EQ(job.run_on_text(k_job_html, "a\nb\nc\nd", 7, nullptr, &out, &count), -42);
    EXPECT_TRUE(job.failed());
    EXPECT_EQ(job.error_code(), -42);
    EXPECT_EQ(job.error_line(), 2);
    EXPECT_EQ(files_in(tmp.path()), 0u);
}

// Reports a range of 0 to 100 and remembers the last position set. This lets the test check that
// the display is left at its minimum.
struct stopping_progress : t_progress_display {
    c_fileedit2* job = nullptr;
    int last = -1;
    int minimum() const override { return 0; }
    int maximum() const override { return 100; }
    void set_position(int p) override { last = p; }
};

TEST(c_fileedit2, stop_request_ends_after_the_current_line) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    stopping_progress p;
    job.progress = &p;
    job.stop_request = true;
    std::string out = "none";
    std::int32_t count = -1;
    // With the stop already requested, the job ends with 1, a code apart from success and from the
    // negative errors.
    EXPECT_EQ(job.run_on_text(k_job_trim, " a\n b\n", 6, nullptr, &out, &count), 1);
    EXPECT_TRUE(job.stopped());
    EXPECT_EQ(out, "none") << "a stopped job hands back nothing";
    EXPECT_EQ(p.last, 0) << "the display is reset after the job";
}

// A full disk: the child process may write only a few bytes per file.
TEST(c_fileedit2, a_full_disk_fails_the_job_and_leaves_no_output) {
    temp_dir tmp;
    // The parent writes the 1 MiB input before the fork, so the child's file size limit only
    // affects the files the job writes.
    std::string input = tmp.write("input.txt", std::string(1 << 20, 'a') + "\n");
    std::filesystem::create_directory(tmp.file("work"));
    pid_t pid = ::fork();
    if (pid == 0) {
        // Ignoring SIGXFSZ makes a write past the limit fail with an error the job can see,
        // instead of killing the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // Each file the child writes can hold at most 4096 bytes, far less than the 1 MiB the case
        // job must copy.
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        c_fileedit2 job;
        job.set_temp_folder(tmp.path() + "/work");
        std::string out;
        std::int32_t count = 0;
        int r = job.run_on_file(k_job_case, input.c_str(), nullptr, &out, &count);
        ::_exit(r < 0 ? 0 : 1);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << "the job reported a failure";
    // The failed job must leave nothing in its own temp folder, neither an input copy nor partial
    // output.
    EXPECT_EQ(files_in(tmp.file("work")), 0u);
}

} // namespace
