// The compare job: setup, the pairwise run with its report and groups, the
// folder pairing, progress, cancelling and bad input.
#include "filecmp/c_filecmp.h"

#include "filecmp_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace filecmp_test;
using testsupport::temp_dir;
using lines_t = std::vector<std::string>;

// Runs a job over the paths (source list used as target list when target is
// empty) and returns the report.
struct job_run {
    // The report the job writes to and the two path lists, kept alive as long as the job refers to
    // them.
    c_filecmp job;
    c_filecmp_lines report;
    std::unique_ptr<c_pathtree> source, target;

    // An empty to makes the source tree serve as both lists. No separator set is passed, so text
    // modes take their defaults. The report is attached before setup.
    int setup(int mode, const std::vector<std::string>& from,
              const std::vector<std::string>& to = {}) {
        source = make_list(from);
        target = to.empty() ? nullptr : make_list(to);
        job.report = &report;
        return job.setup(mode, source.get(), nullptr, target ? target.get() : source.get());
    }
    // Runs once, expecting 0, and returns every report line in order.
    lines_t run() {
        EXPECT_EQ(job.run(), 0);
        return report.lines();
    }
    // The names of the partners of group g.
    std::vector<std::string> partners(int g) const {
        // Group g points at a source entry of list1. Each of its children is a match whose partner
        // is the target entry in list2, so the names come out in match order.
        std::vector<std::string> out;
        const c_pathtree* a = job.groups()[g]->partner();
        for (std::int32_t i = 0; i < a->child_count(); ++i)
            out.emplace_back(a->child(i)->partner()->name_part());
        return out;
    }
    std::string group_name(int g) const { return job.groups()[g]->partner()->name_part(); }
};

// The head line a source gets when it is compared: 0, an empty column, the folder and the name.
std::string head(const temp_dir& td, const std::string& name) {
    return "0\t\t" + td.path() + "\t" + name;
}
// n is the target's position within its group, counted from 1.
std::string similar(const temp_dir& td, int n, const std::string& name, int percent) {
    return "1\t" + std::to_string(n) + "\t\t\t" + td.path() + "\t" + name + "\t" +
           std::to_string(percent) + "%";
}
// A target that was not similar has a fixed two-byte mark in place of its number; such lines
// appear only with show_all.
std::string not_similar(const temp_dir& td, const std::string& name, int percent) {
    return "1\t\x81\x7E\t\t\t" + td.path() + "\t" + name + "\t" + std::to_string(percent) + "%";
}

// These are the settings a run uses unless a test changes them. Mode 0 is no mode, and setup
// refuses it.
TEST(filecmp_job, starts_with_its_defaults) {
    c_filecmp j;
    EXPECT_EQ(j.cancel.load(), 0);
    EXPECT_EQ(j.ready, 0);
    EXPECT_EQ(j.show_all, 0);
    EXPECT_EQ(j.use_kanji, 1);
    EXPECT_EQ(j.ignore_case, 0);
    EXPECT_EQ(j.ignore_width, 0);
    EXPECT_EQ(j.text_threshold, 90);
    EXPECT_EQ(j.text_sample, 5);
    EXPECT_EQ(j.size_ratio, 75);
    EXPECT_EQ(j.aspect_ratio, 75);
    EXPECT_EQ(j.step_x, 5);
    EXPECT_EQ(j.step_y, 5);
    EXPECT_EQ(j.image_threshold, 70);
    EXPECT_EQ(j.red_limit, 10);
    EXPECT_EQ(j.green_limit, 10);
    EXPECT_EQ(j.blue_limit, 10);
    EXPECT_EQ(j.report, nullptr);
    EXPECT_EQ(j.mode, 0);
    EXPECT_EQ(j.group_count(), 0);
    EXPECT_EQ(j.list1(), nullptr);
    EXPECT_EQ(j.separators(), nullptr);
}

// A failed setup leaves ready at 0, a successful one sets it, and a run uses it up, so each run
// needs its own setup. An empty root still runs and returns 0.
TEST(filecmp_job, setup_refuses_missing_trees_and_unknown_modes_and_run_needs_it) {
    c_pathtree root;
    c_filecmp j;
    EXPECT_EQ(j.run(), -1);
    EXPECT_EQ(j.setup(1, nullptr, nullptr, &root), k_setup_no_tree);
    EXPECT_EQ(j.setup(1, &root, nullptr, nullptr), k_setup_no_tree);
    EXPECT_EQ(j.setup(0, &root, nullptr, &root), k_setup_bad_mode);
    EXPECT_EQ(j.setup(7, &root, nullptr, &root), k_setup_bad_mode);
    EXPECT_EQ(j.ready, 0);
    EXPECT_EQ(j.run(), -1);
    ASSERT_EQ(j.setup(1, &root, nullptr, &root), 0);
    EXPECT_EQ(j.ready, 1);
    EXPECT_EQ(j.run(), 0);
    EXPECT_EQ(j.run(), -1); // one run per setup
}

TEST(filecmp_job, setup_copies_only_existing_files) {
    temp_dir td;
    std::filesystem::create_directory(td.file("sub"));
    job_run r;
    // Only the two regular files survive setup, in input order; the folder, the missing path and
    // the device are dropped.
    ASSERT_EQ(r.setup(1, {td.write("a", "x"), td.file("sub"), td.file("gone"), "/dev/null",
                          td.write("b", "y")}),
              0);
    ASSERT_EQ(r.job.list1()->child_count(), 2);
    EXPECT_STREQ(r.job.list1()->child(0)->name_part(), "a");
    EXPECT_STREQ(r.job.list1()->child(1)->name_part(), "b");
    EXPECT_EQ(r.job.list2()->child_count(), 2);
    // Even when one tree serves as both lists, list1 and list2 are separate copies.
    EXPECT_NE(r.job.list1(), r.job.list2()); // the same list is copied twice
    EXPECT_EQ(r.source->child_count(), 5);   // the input is untouched
}

TEST(filecmp_job, text_modes_get_their_separators) {
    c_pathtree root;
    c_filecmp j;
    const std::pair<int, int> modes[] = {{3, 1}, {4, 60}, {5, 56}};
    // One job takes several setups in a row, and each text mode replaces the separator set left by
    // the one before.
    for (auto [mode, count] : modes) {
        ASSERT_EQ(j.setup(mode, &root, nullptr, &root), 0);
        ASSERT_NE(j.separators(), nullptr);
        EXPECT_EQ(j.separators()->record_count(), count) << mode;
    }
    c_partmoji mine;
    const t_partmoji_input recs[] = {{1, "#", 1}, {1, "\x81\x9A", 2}};
    // A set passed as the third argument replaces the defaults. Its second record keeps the two
    // bytes of its string as first and second.
    ASSERT_EQ(mine.load(recs, 2), 0);
    ASSERT_EQ(j.setup(4, &root, &mine, &root), 0);
    ASSERT_EQ(j.separators()->record_count(), 2);
    EXPECT_EQ(j.separators()->records()[1]->first, 0x81);
    EXPECT_EQ(j.separators()->records()[1]->second, 0x9A);
    // The image mode uses no separators, and the set from the previous setup is dropped.
    ASSERT_EQ(j.setup(2, &root, nullptr, &root), 0);
    EXPECT_EQ(j.separators(), nullptr);
}

TEST(filecmp_job, binary_report_groups_and_result_tree) {
    temp_dir td;
    const std::vector<std::string> files = {td.write("a", "same bytes"),
                                            td.write("b", "same bytes"), td.write("c", "other"),
                                            td.write("d", "same bytes"), td.write("e", "other")};
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_binary, files), 0);
    // b and d join a's group as members 1 and 2 and open no row of their own. c is not similar to
    // a, so it heads the second group, which e joins.
    EXPECT_EQ(r.run(), (lines_t{head(td, "a"), similar(td, 1, "b", 100), similar(td, 2, "d", 100),
                                head(td, "c"), similar(td, 1, "e", 100)}));
    ASSERT_EQ(r.job.group_count(), 2);
    EXPECT_EQ(r.group_name(0), "a");
    EXPECT_EQ(r.partners(0), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(r.group_name(1), "c");
    EXPECT_EQ(r.partners(1), (std::vector<std::string>{"e"}));
    // Groups point into list1; partners into list2, with the counts.
    const c_pathtree* a = r.job.groups()[0]->partner();
    EXPECT_EQ(a, r.job.list1()->child(0));
    EXPECT_TRUE(a->marked());
    const c_pathtree* b = a->child(0);
    EXPECT_EQ(b->partner(), r.job.list2()->child(1));
    EXPECT_TRUE(b->partner()->marked());
    // "same bytes" has 10 bytes, so a full binary match counts 10 matched of 10 examined.
    EXPECT_EQ(b->matched, 10);
    EXPECT_EQ(b->examined, 10);
    EXPECT_EQ(b->percent, 100);
}

TEST(filecmp_job, show_all_reports_every_target_compared) {
    temp_dir td;
    const std::vector<std::string> files = {td.write("a", "same"), td.write("b", "same"),
                                            td.write("c", "diff")};
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_binary, files), 0);
    r.job.show_all = 1;
    // c meets a again: only targets that joined a group are left out.
    EXPECT_EQ(r.run(), (lines_t{head(td, "a"), similar(td, 1, "b", 100), not_similar(td, "c", 0),
                                head(td, "c"), not_similar(td, "a", 0)}));
}

TEST(filecmp_job, three_similar_texts_in_one_list_make_one_group) {
    temp_dir td;
    // Lines that are sentences too.
    auto sentences = [](int n, int first) {
        // After the insert p points at the full stop, so adding 3 steps past the new ".\r\n"
        // before the next search.
        std::string s = numbered_lines(n, first);
        for (std::size_t p = 0; (p = s.find("\r\n", p)) != std::string::npos; p += 3)
            s.insert(p, ".");
        return s;
    };
    const std::string base = sentences(120, 0);
    // t2 adds a line at the end and t3 one at the start of the same 120 lines. u's lines are
    // numbered from 300, and none of them occur in the others.
    const std::vector<std::string> files = {
        td.write("t1.txt", base), td.write("t2.txt", base + "one more line.\r\n"),
        td.write("t3.txt", "a first line.\r\n" + base), td.write("u.txt", sentences(120, 300))};
    // In each text mode t1 groups t2 and t3, while u matches none of them and heads the last row.
    for (int mode : {k_cmp_lines, k_cmp_words, k_cmp_sentences}) {
        job_run r;
        ASSERT_EQ(r.setup(mode, files), 0);
        const lines_t lines = r.run();
        ASSERT_EQ(r.job.group_count(), 1) << mode;
        EXPECT_EQ(r.group_name(0), "t1.txt");
        EXPECT_EQ(r.partners(0), (std::vector<std::string>{"t2.txt", "t3.txt"})) << mode;
        EXPECT_EQ(lines.front(), head(td, "t1.txt"));
        EXPECT_EQ(lines.back(), head(td, "u.txt"));
    }
}

TEST(filecmp_job, a_source_whose_path_is_taken_or_met_again_is_not_compared_with_itself) {
    temp_dir td;
    const std::string x = td.write("x.bin", "12345");
    const std::string y = td.write("X.BIN", "12345"); // another file on Linux
    const std::string z = td.write("z.bin", "12345");
    job_run r;
    // The source list is x and z; the target list is X.BIN, x and z.
    ASSERT_EQ(r.setup(k_cmp_binary, {x, z}, {y, x, z}), 0);
    // x meets X.BIN (the same path without case) and itself: both skipped.
    // z then is a target that joined x's group, so it opens no group.
    EXPECT_EQ(r.run(), (lines_t{head(td, "x.bin"), similar(td, 1, "z.bin", 100)}));
}

TEST(filecmp_job, a_file_that_vanishes_after_setup_is_reported_where_it_is_met) {
    temp_dir td;
    const std::vector<std::string> files = {td.write("a", "1"), td.write("b", "22"),
                                            td.write("c", "333")};
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_binary, files), 0);
    // b existed at setup and stays in the lists, so its absence shows only when a comparison opens
    // it.
    std::filesystem::remove(files[1]);
    // b fails as a's target, then as a source, where its row ends with no head and no targets
    // tried, and again as c's target. a and c differ in size and are not listed without show_all.
    EXPECT_EQ(r.run(), (lines_t{head(td, "a"), "FILE2 Open ERROR : " + files[1],
                                "FILE1 Open ERROR : " + files[1], head(td, "c"),
                                "FILE2 Open ERROR : " + files[1]}));
}

TEST(filecmp_job, pictures_with_other_extensions_fail_their_load) {
    temp_dir td;
    const auto g = gradient(40, 30);
    save_bmp(td.file("a.bmp"), g);
    save_bmp(td.file("b.png"), g);
    save_jpeg(td.file("c.JPEG"), g);
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_image, {td.file("a.bmp"), td.file("b.png"), td.file("c.JPEG")}), 0);
    // b.png fails in both roles. c.JPEG is accepted in upper case and joins a.bmp's group, so it
    // opens no row.
    EXPECT_EQ(r.run(),
              (lines_t{head(td, "a.bmp"), "FILE2 Open ERROR : " + td.file("b.png"),
                       similar(td, 1, "c.JPEG", 100), "FILE1 Open ERROR : " + td.file("b.png")}));
}

TEST(filecmp_job, broken_pictures_are_open_errors_and_the_run_goes_on) {
    temp_dir td;
    const auto g = gradient(40, 30);
    const auto jpeg = jpeg_bytes(g);
    td.write("cut.jpg", std::string(jpeg.begin(), jpeg.begin() + 200));
    td.write("junk.bmp", "BM this is not a bitmap");
    save_bmp(td.file("a.bmp"), g);
    save_bmp(td.file("b.bmp"), g);
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_image, {td.file("cut.jpg"), td.file("junk.bmp"), td.file("a.bmp"),
                                    td.file("b.bmp")}),
              0);
    // A source that fails to load is reported once, and its row ends there before any target.
    // a.bmp then meets both broken files as targets and finds b.bmp.
    EXPECT_EQ(r.run(),
              (lines_t{"FILE1 Open ERROR : " + td.file("cut.jpg"),
                       "FILE1 Open ERROR : " + td.file("junk.bmp"), head(td, "a.bmp"),
                       "FILE2 Open ERROR : " + td.file("cut.jpg"),
                       "FILE2 Open ERROR : " + td.file("junk.bmp"), similar(td, 1, "b.bmp", 100)}));
}

struct empty_case {
    const char* name;
    int mode;
    const char* empty_name;
    const char* full_name;
    bool open_error;
};

class empty_files : public testing::TestWithParam<empty_case> {};

TEST_P(empty_files, fail_their_load_except_as_raw_bytes) {
    const empty_case& c = GetParam();
    temp_dir td;
    const std::string e = td.write(c.empty_name, "");
    const std::string e2 = td.write(std::string("2") + c.empty_name, "");
    // Only image mode needs a picture for the full file; the other modes get a one-line text.
    if (c.mode == k_cmp_image)
        save_bmp(td.file(c.full_name), gradient(8, 8));
    else
        td.write(c.full_name, "some text\r\n");
    job_run r;
    ASSERT_EQ(r.setup(c.mode, {e, e2, td.file(c.full_name)}), 0);
    const lines_t lines = r.run();
    // Outside binary mode each empty file fails to load as a source and again as f's target, yet f
    // still gets its head line.
    if (c.open_error) {
        EXPECT_EQ(lines, (lines_t{"FILE1 Open ERROR : " + e, "FILE1 Open ERROR : " + e2,
                                  head(td, c.full_name), "FILE2 Open ERROR : " + e,
                                  "FILE2 Open ERROR : " + e2}));
    } else {
        // Two empty files are identical, as cmp says; an empty one is not
        // identical to a longer one.
        EXPECT_EQ(lines, (lines_t{head(td, c.empty_name),
                                  similar(td, 1, std::string("2") + c.empty_name, 100),
                                  head(td, c.full_name)}));
    }
}

// The mode numbers 1 to 5 are the modes the case names give.
INSTANTIATE_TEST_SUITE_P(all, empty_files,
                         testing::Values(empty_case{"binary", 1, "e", "f", false},
                                         empty_case{"image", 2, "e.bmp", "f.bmp", true},
                                         empty_case{"lines", 3, "e.txt", "f.txt", true},
                                         empty_case{"words", 4, "e.txt", "f.txt", true},
                                         empty_case{"sentences", 5, "e.txt", "f.txt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(filecmp_job, folders_pair_by_name_without_case) {
    temp_dir td;
    std::filesystem::create_directory(td.file("one"));
    std::filesystem::create_directory(td.file("two"));
    // k.txt and K.txt are both in the first folder, while the second has only K.txt; e and E are
    // both empty.
    const std::vector<std::string> first = {
        td.write("one/a.txt", "abc"), td.write("one/b.txt", "xyz"), td.write("one/only1", "1"),
        td.write("one/k.txt", "k"),   td.write("one/K.txt", "K"),   td.write("one/e", "")};
    const std::vector<std::string> second = {
        td.write("two/A.TXT", "abd"), td.write("two/K.txt", "K"), td.write("two/b.txt", "xyz"),
        td.write("two/only2", "2"), td.write("two/E", "")};
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_folders, first, second), 0);
    // Folder mode writes no report lines; the results stay in the entries of the two lists.
    EXPECT_EQ(r.run(), lines_t{});
    const c_pathtree* l1 = r.job.list1();
    const c_pathtree* l2 = r.job.list2();
    // Entries keep input order: in l2, 0 is A.TXT, 1 K.txt, 2 b.txt, 3 only2 and 4 E.
    auto entry = [](const c_pathtree* l, int i) { return l->child(i); };
    // a.txt and A.TXT: paired, same size, other bytes.
    EXPECT_EQ(entry(l1, 0)->partner(), entry(l2, 0));
    EXPECT_EQ(entry(l2, 0)->partner(), entry(l1, 0));
    EXPECT_TRUE(entry(l1, 0)->paired());
    // Same size with other bytes leaves the pair set and same clear on both sides.
    EXPECT_FALSE(entry(l1, 0)->same());
    EXPECT_FALSE(entry(l2, 0)->same());
    // b.txt: same.
    EXPECT_EQ(entry(l1, 1)->partner(), entry(l2, 2));
    EXPECT_TRUE(entry(l1, 1)->same());
    EXPECT_TRUE(entry(l2, 2)->same());
    EXPECT_FALSE(entry(l1, 2)->paired());
    // k.txt finds only K.txt, which is kept for its exact twin.
    EXPECT_FALSE(entry(l1, 3)->paired());
    EXPECT_EQ(entry(l1, 4)->partner(), entry(l2, 1));
    EXPECT_TRUE(entry(l1, 4)->same());
    // Two empty files are the same.
    EXPECT_TRUE(entry(l1, 5)->same());
    // only2 has no partner in the first folder.
    EXPECT_FALSE(entry(l2, 3)->paired());
    ASSERT_EQ(r.job.group_count(), 2);
    // The two groups point at the roots of list1 and list2 rather than at entries.
    EXPECT_EQ(r.job.groups()[0]->partner(), l1);
    EXPECT_EQ(r.job.groups()[1]->partner(), l2);
}

TEST(filecmp_job, folders_report_files_that_cannot_be_read) {
    temp_dir td;
    std::filesystem::create_directory(td.file("one"));
    std::filesystem::create_directory(td.file("two"));
    const std::string a = td.write("one/a", "aaa");
    const std::string b = td.write("two/a", "aaa");
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_folders, {a}, {b}), 0);
    // Pairing goes by name, so the removed file stays paired. The read failure is reported, and
    // the pair is not same.
    std::filesystem::remove(b);
    EXPECT_EQ(r.run(), (lines_t{"FILE2 Open ERROR : " + b}));
    EXPECT_TRUE(r.job.list1()->child(0)->paired());
    EXPECT_FALSE(r.job.list1()->child(0)->same());
}

TEST(filecmp_job, progress_channels_are_written_and_left_at_rest) {
    temp_dir td;
    const std::string base = numbered_lines(300);
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_lines, {td.write("a", base), td.write("b", base), td.write("c", base)}),
              0);
    r.job.ignore_case = 1; // candidates are walked one by one (channel 3)
    // A sample of 0 makes all 300 lines examinable, so each comparison runs long enough to set
    // every channel.
    r.job.text_sample = 0;
    c_progress_bar bars[4];
    c_progress_text labels[4];
    // Each channel starts with a position and a text that the run must reset, so a leftover value
    // would show.
    for (int i = 0; i < 4; ++i) {
        bars[i].set_position(55);
        labels[i].set("stale");
        r.job.progress_bars[static_cast<std::size_t>(i)] = &bars[i];
        r.job.progress_labels[static_cast<std::size_t>(i)] = &labels[i];
    }
    std::uint32_t before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = labels[i].version();
    r.run();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bars[i].position(), 0) << i;
        EXPECT_EQ(labels[i].get(), "") << i;
        // Set at least once in the loop besides the resets.
        EXPECT_GE(labels[i].version() - before[i], 3u) << i;
    }
}

// Stops the worker at the first similar pair until the test releases it.
class gate_report : public t_filecmp_output {
  public:
    void clear() override {}
    // Each line is stored under the mutex. At the first line starting "1\t1", the first member of
    // a group, it wakes wait_hit and then holds the calling worker until release. The wait gives
    // up the mutex, so release can take it.
    bool add_line(std::string_view line) override {
        std::unique_lock lock(m_);
        lines_.emplace_back(line);
        if (!hit_ && line.substr(0, 3) == "1\t1") {
            hit_ = true;
            cv_.notify_all();
            cv_.wait(lock, [this] { return released_; });
        }
        return true;
    }
    // Returns once the worker is held inside add_line.
    void wait_hit() {
        std::unique_lock lock(m_);
        cv_.wait(lock, [this] { return hit_; });
    }
    void release() {
        std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }
    lines_t lines() {
        std::lock_guard lock(m_);
        return lines_;
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool hit_ = false, released_ = false;
    lines_t lines_;
};

TEST(filecmp_job, cancel_from_another_thread_ends_the_run_and_keeps_the_groups) {
    temp_dir td;
    std::vector<std::string> files;
    // Contents repeat every 4 files, so f0, f4, f8 and so on are identical. f1 to f3 have the same
    // size as f0 but other bytes, so f0 finds f4 first.
    for (int i = 0; i < 40; ++i)
        files.push_back(td.write("f" + std::to_string(i), "content " + std::to_string(i % 4)));
    c_filecmp job;
    gate_report report;
    auto list = make_list(files);
    ASSERT_EQ(job.setup(k_cmp_binary, list.get(), nullptr, list.get()), 0);
    // The report is attached after setup here, while job_run attaches it before; both orders work.
    job.report = &report;
    c_thread worker;
    ASSERT_EQ(worker.set_job(k_job_compare, &job), 0);
    ASSERT_EQ(worker.resume(), 0);
    report.wait_hit();
    // The stop is requested while the worker is held inside add_line, so no further line follows
    // once that call returns.
    worker.request_stop();
    report.release();
    worker.wait_for();
    EXPECT_FALSE(worker.is_running());
    EXPECT_TRUE(job.cancelled());
    // f0 found f4 and nothing was compared after that.
    EXPECT_EQ(report.lines(), (lines_t{head(td, "f0"), similar(td, 1, "f4", 100)}));
    ASSERT_EQ(job.group_count(), 1);
    EXPECT_STREQ(job.groups()[0]->partner()->name_part(), "f0");
    EXPECT_EQ(job.groups()[0]->partner()->child_count(), 1);
}

TEST(filecmp_job, thousands_of_files_in_one_list) {
    temp_dir td;
    // Files i, i + 1000 and i + 2000 are identical; no other two have the
    // same size.
    std::vector<std::string> files;
    // File i holds 1 + i % 1000 copies of the letter 'a' + i % 1000 % 7. So i, i + 1000 and i +
    // 2000 match, and every other pair differs in size.
    for (int i = 0; i < 3000; ++i)
        files.push_back(
            td.write("f" + std::to_string(i), std::string(1 + i % 1000, 'a' + i % 1000 % 7)));
    job_run r;
    ASSERT_EQ(r.setup(k_cmp_binary, files), 0);
    const lines_t lines = r.run();
    // 1000 heads and 2000 members: both partners of each group join it and open no row.
    EXPECT_EQ(lines.size(), 3000u);
    ASSERT_EQ(r.job.group_count(), 1000);
    // Every 111th group is checked: 0, 111, up to 999.
    for (int g = 0; g < 1000; g += 111) {
        EXPECT_EQ(r.group_name(g), "f" + std::to_string(g));
        EXPECT_EQ(r.partners(g), (std::vector<std::string>{"f" + std::to_string(g + 1000),
                                                           "f" + std::to_string(g + 2000)}));
    }
}

TEST(filecmp_job, results_do_not_depend_on_how_much_is_kept_loaded) {
    temp_dir td;
    std::vector<std::string> files;
    // File i starts with 60 + i % 3 lines numbered from (i % 4) * 40 and ends with a line of its
    // own. Files whose numbers agree modulo 12 therefore share all but their last line.
    for (int i = 0; i < 24; ++i)
        files.push_back(
            td.write("t" + std::to_string(i) + ".txt", numbered_lines(60 + i % 3, (i % 4) * 40) +
                                                           "tail " + std::to_string(i) + "\r\n"));
    lines_t reports[2];
    for (int k = 0; k < 2; ++k) {
        job_run r;
        ASSERT_EQ(r.setup(k_cmp_words, files), 0);
        r.job.show_all = 1;
        // A cache limit of 0 against 1 GiB. show_all puts every comparison in the report, so any
        // effect of what stays loaded would change the lines.
        r.job.cache_limit = k == 0 ? 0 : std::size_t{1} << 30;
        reports[k] = r.run();
    }
    EXPECT_EQ(reports[0], reports[1]);
    // More than 24 lines means targets were listed beside the heads.
    EXPECT_GT(reports[0].size(), 24u);
}

} // namespace
