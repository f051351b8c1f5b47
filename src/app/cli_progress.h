// Progress of long work on standard error, shown only when standard error is
// a terminal (never in pipes, files or scripts).
#pragma once

#include "foundation/c_thread.h"
#include "textengine/job_interfaces.h"

namespace cli {

// Runs a worker job and returns its own result. On a terminal the job runs on
// the worker thread while the percentage of its bar is shown.
int run_job(c_thread_job& job, int kind, c_progress_bar& bar, const char* what);

// A progress display for the text engine, written straight to the terminal.
class terminal_progress : public t_progress_display {
  public:
    explicit terminal_progress(const char* what);
    ~terminal_progress() override;
    int minimum() const override { return 0; }
    int maximum() const override { return 100; }
    void set_position(int position) override;

  private:
    const char* what_;
    bool shown_ = false;
    int last_ = -1;
};

} // namespace cli
