/*
 * c_thread runs a single c_thread_job on a worker thread, chosen by a kind number. set_job arms
 * the thread, resume starts it once, is_running and wait_for follow the work, and release_job
 * disarms it afterwards. request_stop marks the thread terminated and calls the job's raise_cancel
 * for the real kinds 3 to 5 only. While the job runs, the main thread polls the progress bar, text
 * and line sinks the job writes. Pure functions turn done and total counts into a percentage, a
 * label and a bar position.
 */
#include "foundation/c_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A one-shot gate: wait blocks until open was called.
class gate {
  public:
    // Sets the flag under the lock before notifying, so a waiter cannot miss the change.
    void open() {
        std::lock_guard lock(m_);
        open_ = true;
        cv_.notify_all();
    }
    void wait() {
        std::unique_lock lock(m_);
        // The predicate form returns at once when open already happened, and it also rides out
        // spurious wakeups.
        cv_.wait(lock, [this] { return open_; });
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    bool open_ = false;
};

// A job that counts its runs, can be held at its start by a gate, and
// works in steps until its cancel flag rises when told to.
class test_job : public c_thread_job {
  public:
    gate* hold = nullptr;      // wait here before working
    bool until_cancel = false; // loop until the cancel flag rises
    gate* started = nullptr;   // opened when run begins
    c_progress_bar* bar = nullptr;
    c_progress_text* label = nullptr;
    c_progress_lines* lines = nullptr;

    // Records the run, signals its start and waits at the hold gate, then steps through the
    // progress sinks. At least three steps always run, so the lines sink always gets its three
    // lines, even when cancel came first.
    int run() override {
        runs.fetch_add(1);
        if (started) started->open();
        if (hold) hold->wait();
        int step = 0;
        do {
            ++step;
            if (bar) bar->set_position(step % 101);
            if (label) label->set("step " + std::to_string(step));
            if (lines && step <= 3) lines->append("line " + std::to_string(step));
            std::this_thread::yield();
        } while (until_cancel && (!cancel.load() || step < 3));
        // The results are written before finished is stored, and the test that skips wait_for
        // relies on that.
        results.assign({1, 2, 3});
        finished.store(true);
        return cancel.load() ? 1 : 0;
    }
    // request_stop reaches this only for kinds 3 to 5.
    void raise_cancel() override { cancel.store(true); }

    std::atomic<int> runs{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> finished{false};
    std::vector<int> results; // read only after the worker has finished
};

// Spins on is_running alone and never calls wait_for.
void wait_until_finished(const c_thread& t) {
    while (t.is_running())
        std::this_thread::yield();
}

// ---- set_job

struct set_job_row {
    const char* name;
    int kind;
    bool with_job;
    int expected;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const set_job_row& row, std::ostream* os) {
    *os << row.name;
}

class set_job_test : public testing::TestWithParam<set_job_row> {};

// Kind 7 with a null job gives -1 rather than -2, which shows the kind is checked before the job.
// A refused call leaves the thread unarmed, with kind 0 and no job.
TEST_P(set_job_test, checks_kind_then_job) {
    const auto& row = GetParam();
    test_job job;
    c_thread t;
    EXPECT_EQ(t.set_job(row.kind, row.with_job ? &job : nullptr), row.expected);
    EXPECT_EQ(t.is_armed(), row.expected == 0);
    EXPECT_EQ(t.kind(), row.expected == 0 ? row.kind : 0);
    EXPECT_EQ(t.job(), row.expected == 0 ? &job : nullptr);
}

const set_job_row k_set_job_rows[] = {
    {"kind_0", 0, true, -1},
    {"kind_6", 6, true, -1},
    {"negative_kind", -3, true, -1},
    {"bad_kind_and_null_job", 7, false, -1},
    {"grep_without_job", 3, false, -2},
    {"reserved_1", 1, true, 0},
    {"reserved_2", 2, true, 0},
    {"grep", 3, true, 0},
    {"compare", 4, true, 0},
    {"file_search", 5, true, 0},
};

INSTANTIATE_TEST_SUITE_P(kinds, set_job_test, testing::ValuesIn(k_set_job_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the thread body

TEST(c_thread, without_a_job_the_body_does_nothing) {
    c_thread t;
    // With no job the worker has nothing to do, and release_job still gives 0.
    ASSERT_EQ(t.resume(), 0);
    EXPECT_FALSE(t.is_running());
    t.wait_for();
    EXPECT_FALSE(t.is_running());
    EXPECT_FALSE(t.is_armed());
    EXPECT_EQ(t.release_job(), 0);
}

TEST(c_thread, resume_only_once) {
    c_thread t;
    ASSERT_EQ(t.resume(), 0);
    // A second resume is refused.
    EXPECT_EQ(t.resume(), -1);
}

TEST(c_thread, reserved_kinds_run_no_job) {
    for (int kind : {1, 2}) {
        test_job job;
        c_thread t;
        ASSERT_EQ(t.set_job(kind, &job), 0);
        ASSERT_EQ(t.resume(), 0);
        t.wait_for();
        // Kinds 1 and 2 are accepted, but the job's run is never called.
        EXPECT_EQ(job.runs.load(), 0) << kind;
        EXPECT_FALSE(t.is_running());
    }
}

TEST(c_thread, runs_the_job_once_and_results_are_complete_when_running_reads_0) {
    for (int kind : {k_job_grep, k_job_compare, k_job_file_search}) {
        test_job job;
        c_thread t;
        ASSERT_EQ(t.set_job(kind, &job), 0);
        ASSERT_EQ(t.resume(), 0);
        wait_until_finished(t);
        // No wait_for: the running flag alone must publish the results.
        EXPECT_TRUE(job.finished.load());
        // Plain vector results are read right after is_running turns false, so that flag alone
        // must publish them.
        EXPECT_EQ(job.results, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(job.runs.load(), 1);
        EXPECT_TRUE(t.is_armed()) << "finished, still armed until released";
        EXPECT_EQ(t.release_job(), 0);
        EXPECT_FALSE(t.is_armed());
        EXPECT_EQ(t.kind(), 0);
        EXPECT_EQ(t.job(), nullptr);
    }
}

TEST(c_thread, reads_running_from_resume_on_and_release_refuses_meanwhile) {
    gate hold;
    test_job job;
    job.hold = &hold;
    c_thread t;
    ASSERT_EQ(t.set_job(k_job_compare, &job), 0);
    ASSERT_EQ(t.resume(), 0);
    // The worker may not have started yet: the job must still count as running.
    EXPECT_TRUE(t.is_running());
    // While running, release_job gives 1 and leaves the kind and job in place.
    EXPECT_EQ(t.release_job(), 1);
    EXPECT_TRUE(t.is_armed());
    EXPECT_EQ(t.kind(), k_job_compare);
    EXPECT_EQ(t.job(), &job);
    hold.open();
    t.wait_for();
    EXPECT_FALSE(t.is_running());
    EXPECT_EQ(t.release_job(), 0);
    EXPECT_EQ(job.runs.load(), 1);
}

// ---- stopping

struct stop_row {
    const char* name;
    int kind;
    bool raises_cancel;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const stop_row& row, std::ostream* os) {
    *os << row.name;
}

class stop_test : public testing::TestWithParam<stop_row> {};

// The thread is never started. request_stop still sets terminated, and it raises the job's cancel
// flag only for kinds 3 to 5.
TEST_P(stop_test, raises_the_cancel_flag_of_real_jobs_only) {
    const auto& row = GetParam();
    test_job job;
    c_thread t;
    ASSERT_EQ(t.set_job(row.kind, &job), 0);
    EXPECT_FALSE(t.terminated());
    t.request_stop();
    EXPECT_TRUE(t.terminated());
    EXPECT_EQ(job.cancel.load(), row.raises_cancel);
}

const stop_row k_stop_rows[] = {
    {"reserved_1", 1, false}, {"reserved_2", 2, false}, {"grep", 3, true},
    {"compare", 4, true},     {"file_search", 5, true},
};

INSTANTIATE_TEST_SUITE_P(kinds, stop_test, testing::ValuesIn(k_stop_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(c_thread, stop_without_a_job_only_terminates) {
    c_thread t;
    t.request_stop();
    EXPECT_TRUE(t.terminated());
}

TEST(c_thread, stop_ends_a_running_job_and_progress_can_be_polled_meanwhile) {
    gate started;
    test_job job;
    c_progress_bar bar;
    c_progress_text label;
    c_progress_lines lines;
    job.started = &started;
    job.until_cancel = true;
    job.bar = &bar;
    job.label = &label;
    job.lines = &lines;
    c_thread t;
    ASSERT_EQ(t.set_job(k_job_grep, &job), 0);
    ASSERT_EQ(t.resume(), 0);
    started.wait();
    // Poll the outputs while the worker writes them (the sanitizer builds
    // check that this is race-free).
    std::uint32_t seen = 0;
    // At most 200 polls, stopping early if the job ends. The bar must stay within 0 to 100 because
    // run sets step % 101.
    for (int i = 0; i < 200 && t.is_running(); ++i) {
        EXPECT_GE(bar.position(), 0);
        EXPECT_LE(bar.position(), 100);
        // The text is checked only when its version shows a new value.
        if (label.version() != seen) {
            seen = label.version();
            EXPECT_EQ(label.get().rfind("step ", 0), 0u);
        }
        std::this_thread::yield();
    }
    EXPECT_TRUE(t.is_running()) << "runs until stopped";
    t.request_stop();
    t.wait_for();
    EXPECT_FALSE(t.is_running());
    EXPECT_TRUE(job.finished.load());
    EXPECT_EQ(t.release_job(), 0);
    // take hands over the lines collected so far and leaves the sink empty.
    EXPECT_EQ(lines.take(), (std::vector<std::string>{"line 1", "line 2", "line 3"}));
    EXPECT_TRUE(lines.take().empty());
}

TEST(c_thread, destruction_waits_for_a_running_worker) {
    gate started, hold;
    test_job job;
    job.started = &started;
    job.hold = &hold;
    std::thread opener;
    {
        c_thread t;
        ASSERT_EQ(t.set_job(k_job_file_search, &job), 0);
        ASSERT_EQ(t.resume(), 0);
        started.wait();
        // The main thread will be blocked in c_thread's destructor, so another thread has to open
        // the hold gate.
        opener = std::thread([&hold] { hold.open(); });
    }
    // finished being set shows the destructor did not return before run did.
    EXPECT_TRUE(job.finished.load());
    opener.join();
}

// ---- progress values

struct percent_row {
    const char* name;
    int done, total;
    int percent;
    const char* label;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const percent_row& row, std::ostream* os) {
    *os << row.name;
}

class percent_test : public testing::TestWithParam<percent_row> {};

TEST_P(percent_test, rounds_half_up) {
    const auto& row = GetParam();
    // Half rounds up: 1 of 8 is 12.5, which gives 13, and 2 of 3 is 66.67, which gives 67. A total
    // of 0 gives 0.
    EXPECT_EQ(progress_percent(row.done, row.total), row.percent);
    // The label shows done + 1 out of the total, for example 1 of 3 shows as ( 2 / 3 ).
    EXPECT_EQ(progress_label(row.done, row.total), row.label);
}

const percent_row k_percent_rows[] = {
    {"none_done", 0, 3, 0, " ( 1 / 3 ) : 0% "},
    {"one_of_three", 1, 3, 33, " ( 2 / 3 ) : 33% "},
    {"two_of_three", 2, 3, 67, " ( 3 / 3 ) : 67% "},
    {"all_done", 3, 3, 100, " ( 4 / 3 ) : 100% "},
    {"exact_half_rounds_up", 1, 8, 13, " ( 2 / 8 ) : 13% "},
    {"one_of_200", 1, 200, 1, " ( 2 / 200 ) : 1% "},
    {"no_total", 0, 0, 0, " ( 1 / 0 ) : 0% "},
    {"large_counts", 1999999999, 2000000000, 100, " ( 2000000000 / 2000000000 ) : 100% "},
};

INSTANTIATE_TEST_SUITE_P(values, percent_test, testing::ValuesIn(k_percent_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(progress, bar_position_spans_the_range) {
    // The expected values are the span hi − lo times done / total, rounded: 200 × 1/3 gives 67,
    // and the span 100 of 10 to 110 at 1/2 gives 50.
    EXPECT_EQ(progress_position(0, 100, 1, 3), 33);
    EXPECT_EQ(progress_position(0, 200, 1, 3), 67);
    EXPECT_EQ(progress_position(10, 110, 1, 2), 50);
    EXPECT_EQ(progress_position(0, 100, 3, 3), 100);
    // A total of 0 gives position 0.
    EXPECT_EQ(progress_position(0, 100, 1, 0), 0);
}

TEST(progress, text_sink_writes_through_the_callback_form) {
    c_progress_text text;
    EXPECT_EQ(text.get(), "");
    const auto v0 = text.version();
    // sink matches a plain C callback that takes a context pointer; the context is the text sink,
    // and each set changes its version.
    void (*callback)(void*, const char*) = &c_progress_text::sink;
    callback(&text, "/home/\x83\x5C");
    EXPECT_EQ(text.get(), "/home/\x83\x5C");
    EXPECT_NE(text.version(), v0);
    // A null text clears the stored value, and a null context is ignored without a crash.
    callback(&text, nullptr);
    EXPECT_EQ(text.get(), "");
    callback(nullptr, "ignored");
}

} // namespace
