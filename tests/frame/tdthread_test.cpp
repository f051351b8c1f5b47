/*
 * Tests TDThread, a dialog that runs a c_thread_job on a worker thread and waits modally in run():
 * start_job sets the caption, the label and a one-second timer, and run() gives 1 when the job
 * ends and 2 when it is cancelled by the button or by Escape. start_job refuses an unknown kind or
 * a null job with -2.
 */
#include "frame/TDThread.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A job of the test's own: counts units until told to stop or done.
class counting_job : public c_thread_job {
  public:
    explicit counting_job(int units, c_progress_bar* bar = nullptr) : units_(units), bar_(bar) {}
    int run() override {
        for (int i = 0; i < units_; ++i) {
            // The cancel flag is checked before each unit, so a cancel stops the loop within one
            // unit of about 2 ms.
            if (cancel_.load()) return 1;
            if (bar_) bar_->set_position(progress_percent(i, units_));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            done.fetch_add(1);
        }
        return 0;
    }
    void raise_cancel() override { cancel_.store(true); }
    // Counts finished units; the test thread reads it while the worker writes it, hence atomic.
    std::atomic<int> done{0};

  private:
    int units_;
    c_progress_bar* bar_;
    std::atomic<bool> cancel_{false};
};

TEST(TDThread, a_job_that_finishes_ends_the_dialog_with_1) {
    TDThread dialog;
    counting_job job(3, &dialog.bar);
    ASSERT_EQ(dialog.start_job("caption", "first", &job, k_job_file_search), 0);
    EXPECT_EQ(dialog.windowTitle(), "caption");
    EXPECT_EQ(dialog.Label1->text(), "first");
    EXPECT_EQ(dialog.Timer1->interval(), 1000);
    EXPECT_EQ(dialog.run(), 1);
    EXPECT_EQ(job.done.load(), 3);
    EXPECT_EQ(dialog.thread(), nullptr) << "the worker is released and deleted";
}

TEST(TDThread, cancel_stops_the_running_job_and_ends_with_2) {
    TDThread dialog;
    counting_job job(1000000, &dialog.bar);
    ASSERT_EQ(dialog.start_job("c", "l", &job, k_job_file_search), 0);
    // The click comes from the event loop that run() drives, 50 ms after it starts.
    QTimer::singleShot(50, &dialog, [&] { QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton); });
    EXPECT_EQ(dialog.run(), 2);
    EXPECT_EQ(dialog.Label1->text(), QString::fromUtf8("停止中"));
    int after = job.done.load();
    EXPECT_LT(after, 1000000);
    // After a pause, no further unit may have finished.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(job.done.load(), after) << "the worker has really stopped";
}

TEST(TDThread, escape_cancels_and_a_refused_job_is_reported) {
    TDThread dialog;
    counting_job job(1000000);
    ASSERT_EQ(dialog.start_job("c", "l", &job, k_job_compare), 0);
    QTimer::singleShot(30, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.run(), 2);

    TDThread other;
    // 6 is not accepted as a job kind.
    EXPECT_EQ(other.start_job("c", "l", &job, 6), -2);
    EXPECT_EQ(other.start_job("c", "l", nullptr, k_job_grep), -2);
}

} // namespace
