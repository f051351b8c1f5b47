/*
 * Shows a percentage for long work on standard error, but only when standard error is a terminal.
 * run_job runs the job on a worker thread through result_keeper, since the thread does not report
 * the job's result, and polls the bar every 200 ms while the thread runs. terminal_progress
 * instead receives positions from the text engine. Both redraw one line after a carriage return
 * and erase it when done.
 */
#include "app/cli_progress.h"

#include "platform/terminal.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace cli {

namespace {

// Keeps the job's own result, which the worker thread does not report.
class result_keeper : public c_thread_job {
  public:
    explicit result_keeper(c_thread_job& job) : job_(job) {}
    int run() override { return result = job_.run(); }
    void raise_cancel() override { job_.raise_cancel(); }
    int result = 0;

  private:
    c_thread_job& job_;
};

void show(const char* what, int percent) {
    std::fprintf(stderr, "\r%s: %3d%%", what, percent);
    std::fflush(stderr);
}

void clear_line() {
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

} // namespace

int run_job(c_thread_job& job, int kind, c_progress_bar& bar, const char* what) {
    if (!platform::stderr_is_terminal()) return job.run();
    result_keeper keeper(job);
    c_thread worker;
    // If the thread cannot take the job or cannot start, the job runs on this thread with no
    // progress shown.
    if (worker.set_job(kind, &keeper) != 0 || worker.resume() != 0) return job.run();
    int last = -1;
    while (worker.is_running()) {
        int percent = bar.position();
        if (percent != last) show(what, last = percent);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    worker.wait_for();
    worker.release_job();
    if (last >= 0) clear_line();
    return keeper.result;
}

terminal_progress::terminal_progress(const char* what) : what_(what) {}

terminal_progress::~terminal_progress() {
    if (shown_) clear_line();
}

void terminal_progress::set_position(int position) {
    if (!platform::stderr_is_terminal() || position == last_) return;
    last_ = position;
    shown_ = true;
    show(what_, position);
}

} // namespace cli
