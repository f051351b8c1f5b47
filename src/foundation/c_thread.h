// The worker thread that runs one long job (file search, grep, compare) while
// the window that started it stays responsive, and the progress outputs that
// such a job writes from the worker.
//
// Protocol: create the job and fill in its criteria; create a c_thread;
// set_job; resume; then poll is_running from a timer. While it reads true the
// poller may read the job's progress outputs; once it reads false the job's
// results are complete: release_job, delete the thread, take the results.
// To cancel: request_stop, then wait_for (bounded by one unit of the job's
// work), then release_job.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// Job kinds. 1 and 2 are reserved numbers: accepted, but no job runs under them.
inline constexpr int k_job_grep = 3;
inline constexpr int k_job_compare = 4;
inline constexpr int k_job_file_search = 5;

// What a job object offers the worker. The job owns its cancel flag; its run
// loop tests the flag between units of work.
class c_thread_job {
  public:
    c_thread_job() = default;
    c_thread_job(const c_thread_job&) = delete;
    c_thread_job& operator=(const c_thread_job&) = delete;
    virtual ~c_thread_job() = default;

    // The whole job; its result code is the job's own (the thread ignores it).
    virtual int run() = 0;
    // Raises the job's cancel flag. Called from the interface thread at any
    // time, also while run executes.
    virtual void raise_cancel() = 0;
};

class c_thread {
  public:
    // No thread exists yet: it is started by resume.
    c_thread() = default;
    c_thread(const c_thread&) = delete;
    c_thread& operator=(const c_thread&) = delete;
    // Forgets the job, then waits for a worker that is still running.
    ~c_thread();

    // 0; -1 a kind outside 1-5; -2 a null job. Called before resume. The job
    // is not owned.
    int set_job(int kind, c_thread_job* job);
    // Starts the worker: 0; -1 started before; -2 the thread could not be made.
    // An armed thread reads as running from this call on, so that a poll
    // between resume and the worker's first step never sees a finished job.
    int resume();

    bool is_running() const { return running_.load(std::memory_order_acquire) != 0; }
    bool is_armed() const { return armed_.load(std::memory_order_acquire) != 0; }
    int kind() const { return kind_.load(std::memory_order_acquire); }
    c_thread_job* job() const { return job_.load(std::memory_order_acquire); }

    // Returns the running flag; only when it is 0 are kind, job and the armed
    // flag cleared.
    int release_job();
    // Raises the job's cancel flag (kinds 3-5), then sets the terminate request.
    void request_stop();
    bool terminated() const { return terminated_.load(std::memory_order_acquire); }
    // Waits until the worker has ended (at once when it never started). Only
    // from the thread that owns this object.
    void wait_for();

  private:
    void execute();

    std::atomic<std::uint8_t> running_{0};
    std::atomic<std::uint8_t> armed_{0};
    std::atomic<std::int8_t> kind_{0};
    std::atomic<c_thread_job*> job_{nullptr};
    std::atomic<bool> terminated_{false};
    std::thread thread_;
    bool started_ = false;
};

// Progress values. All round by truncating after adding one half.
// trunc(done / total * 100 + 0.5); 0 when total is not above 0.
int progress_percent(int done, int total);
// trunc((maximum - minimum) * done / total + 0.5); 0 when total is not above 0.
int progress_position(int minimum, int maximum, int done, int total);
// " ( %d / %d ) : %d%% " with done + 1, total and trunc(done / total * 1000 * 0.1 + 0.5).
std::string progress_label(int done, int total);

// A progress bar position that the worker moves and the interface thread
// reads on its poll ticks. A null pointer to one means "not shown".
class c_progress_bar {
  public:
    // Set by the window before the start.
    void set_range(int minimum, int maximum) {
        minimum_.store(minimum, std::memory_order_relaxed);
        maximum_.store(maximum, std::memory_order_relaxed);
    }
    int minimum() const { return minimum_.load(std::memory_order_relaxed); }
    int maximum() const { return maximum_.load(std::memory_order_relaxed); }
    void set_position(int position) { position_.store(position, std::memory_order_relaxed); }
    int position() const { return position_.load(std::memory_order_relaxed); }

  private:
    std::atomic<int> minimum_{0};
    std::atomic<int> maximum_{100};
    std::atomic<int> position_{0};
};

// A label text written by the worker and read by the interface thread.
class c_progress_text {
  public:
    void set(std::string_view text);
    std::string get() const;
    // Changes with every set, so a poller can skip an unchanged text.
    std::uint32_t version() const { return version_.load(std::memory_order_acquire); }

    // Fits the job callbacks of the form (context, text): context is a
    // c_progress_text.
    static void sink(void* context, const char* text);

  private:
    mutable std::mutex mutex_;
    std::string text_;
    std::atomic<std::uint32_t> version_{0};
};

// Lines appended to a result text by the worker; the interface thread takes
// them on its ticks (and once more after the end).
class c_progress_lines {
  public:
    void append(std::string_view line);
    // The lines appended since the last take, in order.
    std::vector<std::string> take();

  private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};
