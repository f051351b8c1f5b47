/*
 * Runs one job on a worker thread and computes progress values for it. set_job() stores kind and
 * job and arms the thread, resume() starts the thread once, and execute() calls the job only for
 * job kinds. running_ marks the run, release_job() disarms only when no run is reported,
 * request_stop() asks the job to cancel, and the destructor joins. The progress helpers turn
 * counts into rounded percentages and labels, and two small locked holders pass a status text and
 * log lines from the job to readers.
 */
#include "foundation/c_thread.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <system_error>

namespace {

bool runs_a_job(int kind) {
    // Only kinds in this range make execute() run the job and request_stop() cancel it.
    return kind >= k_job_grep && kind <= k_job_file_search;
}

} // namespace

c_thread::~c_thread() {
    job_.store(nullptr, std::memory_order_release);
    // Joining here keeps execute() from running after the object is gone.
    wait_for();
}

int c_thread::set_job(int kind, c_thread_job* job) {
    if (kind < 1 || kind > 5) return -1;
    if (!job) return -2;
    kind_.store(static_cast<std::int8_t>(kind), std::memory_order_release);
    job_.store(job, std::memory_order_release);
    // armed_ is stored last, after kind and job.
    armed_.store(1, std::memory_order_release);
    return 0;
}

int c_thread::resume() {
    // The thread can start only once; a second call gives -1.
    if (started_) return -1;
    const bool armed = is_armed();
    // running_ is set before the thread exists, so it already reads 1 when resume() returns.
    if (armed) running_.store(1, std::memory_order_release);
    try {
        thread_ = std::thread([this] { execute(); });
    } catch (const std::system_error&) {
        // With no thread, the run flag is reset and started_ stays false, so resume() may be tried
        // again.
        running_.store(0, std::memory_order_release);
        return -2;
    }
    started_ = true;
    return 0;
}

void c_thread::execute() {
    if (!is_armed()) return;
    c_thread_job* job = job_.load(std::memory_order_acquire);
    const int kind = kind_.load(std::memory_order_acquire);
    running_.store(1, std::memory_order_release);
    if (job && runs_a_job(kind)) job->run();
    running_.store(0, std::memory_order_release);
}

int c_thread::release_job() {
    // While a run is reported, the kind and job pointer stay and 1 is returned.
    if (is_running()) return 1;
    kind_.store(0, std::memory_order_release);
    job_.store(nullptr, std::memory_order_release);
    armed_.store(0, std::memory_order_release);
    return 0;
}

void c_thread::request_stop() {
    c_thread_job* job = job_.load(std::memory_order_acquire);
    if (job && runs_a_job(kind())) job->raise_cancel();
    // Only signals; the thread is not joined here, so wait_for() is still needed.
    terminated_.store(true, std::memory_order_release);
}

void c_thread::wait_for() {
    if (thread_.joinable()) thread_.join();
}

// ---- progress values

int progress_percent(int done, int total) {
    // Example: 1 of 8 gives 12.5, plus 0.5, truncated to 13; a total of 0 or less gives 0.
    if (total <= 0) return 0;
    return static_cast<int>(
        std::trunc(static_cast<double>(done) / static_cast<double>(total) * 100.0 + 0.5));
}

int progress_position(int minimum, int maximum, int done, int total) {
    if (total <= 0) return 0;
    const double span = static_cast<double>(maximum) - static_cast<double>(minimum);
    // Example: minimum 0, maximum 200 and 1 of 3 give 66.67, plus 0.5, truncated to 67.
    return static_cast<int>(
        std::trunc(span * static_cast<double>(done) / static_cast<double>(total) + 0.5));
}

std::string progress_label(int done, int total) {
    int percent = 0;
    if (total > 0) {
        // Computed in this order on purpose: the label has always shown this
        // rounding, which can differ from progress_percent at exact halves.
        percent = static_cast<int>(std::trunc(
            static_cast<double>(done) / static_cast<double>(total) * 1000.0 * 0.1 + 0.5));
    }
    char buf[64];
    // done is shown one-based while the percent uses it as it is: done 2 of 5 prints ( 3 / 5 ) :
    // 40%.
    std::snprintf(buf, sizeof buf, " ( %d / %d ) : %d%% ", done + 1, total, percent);
    return buf;
}

// ---- progress outputs

void c_progress_text::set(std::string_view text) {
    std::lock_guard lock(mutex_);
    try {
        text_.assign(text);
    } catch (const std::bad_alloc&) {
        text_.clear(); // a missing label is better than a stale one
    }
    // The version advances even when the text was cleared, so readers see the change.
    version_.fetch_add(1, std::memory_order_acq_rel);
}

std::string c_progress_text::get() const {
    std::lock_guard lock(mutex_);
    try {
        // Copies under the lock; an allocation failure gives an empty string.
        return text_;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void c_progress_text::sink(void* context, const char* text) {
    // A callback taking a context pointer: a null context is ignored and a null text is stored as
    // empty.
    if (context) static_cast<c_progress_text*>(context)->set(text ? text : "");
}

void c_progress_lines::append(std::string_view line) {
    std::lock_guard lock(mutex_);
    try {
        lines_.emplace_back(line);
    } catch (const std::bad_alloc&) {
        // The line is lost; the job goes on.
    }
}

std::vector<std::string> c_progress_lines::take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // Swapping hands over all lines at once and leaves an empty list for the job to fill, so each
    // line is returned once.
    out.swap(lines_);
    return out;
}
