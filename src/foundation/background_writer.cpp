/*
 * Runs buffer writes on one worker thread that shares t_state with the caller under a mutex.
 * give() posts a single pending buffer and wakes the worker; the worker writes and flushes it
 * outside the lock, then clears pending and wakes wait(). Only one buffer can be pending, so
 * callers must wait() between gives, as hand_over() does. After the first failed write, every
 * later buffer is dropped but still acknowledged.
 */
#include "foundation/background_writer.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

struct t_background_writer::t_state {
    std::FILE* stream = nullptr;
    std::mutex mutex;
    std::condition_variable wake, idle;
    // Non-null while a given buffer is not yet written; the caller keeps the bytes.
    const char* pending = nullptr;
    std::size_t pending_size = 0;
    bool failed = false;
    bool quit = false;
    std::thread thread;

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || pending != nullptr; });
            // Pending is checked before quit, so a buffer given before quit is still written.
            if (pending == nullptr) return; // quit with nothing left
            const char* bytes = pending;
            const std::size_t n = pending_size;
            // After a failure the buffer is skipped, yet pending is still cleared and signalled
            // below, so wait() does not hang.
            const bool skip = failed;
            lock.unlock();
            // Flushed at once, so that a full disk shows at the next wait.
            const bool ok =
                skip || (std::fwrite(bytes, 1, n, stream) == n && std::fflush(stream) == 0);
            lock.lock();
            if (!ok) failed = true;
            pending = nullptr;
            idle.notify_all();
        }
    }
};

t_background_writer::t_background_writer(std::FILE* stream, bool threaded)
    : state_(std::make_unique<t_state>()) {
    state_->stream = stream;
    if (!threaded) return;
    try {
        // The worker gets the raw state pointer, which stays valid because the destructor joins
        // before state_ is freed.
        state_->thread = std::thread([s = state_.get()] { s->run(); });
    } catch (const std::system_error&) {
        // No thread to be had: give() writes in the caller's thread.
    }
}

t_background_writer::~t_background_writer() {
    // Waiting first lets the last buffer reach the stream before quit is set.
    wait();
    {
        std::lock_guard lock(state_->mutex);
        state_->quit = true;
    }
    state_->wake.notify_all();
    if (state_->thread.joinable()) state_->thread.join();
}

bool t_background_writer::wait() {
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return state_->pending == nullptr; });
    return !state_->failed;
}

void t_background_writer::give(const char* bytes, std::size_t n) {
    // With no worker the write happens here, synchronously, under the same drop-after-failure
    // rule.
    if (!state_->thread.joinable()) {
        if (!state_->failed &&
            (std::fwrite(bytes, 1, n, state_->stream) != n || std::fflush(state_->stream) != 0))
            state_->failed = true;
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        // Overwrites any pending buffer without waiting, so a caller must wait() first.
        state_->pending = bytes;
        state_->pending_size = n;
    }
    state_->wake.notify_all();
}

bool t_background_writer::hand_over(std::unique_ptr<char[]>& buffer, std::unique_ptr<char[]>& spare,
                                    std::size_t n) {
    if (!wait()) return false;
    give(buffer.get(), n);
    // After the swap, buffer holds the block written earlier, free to fill, and spare holds the
    // one in flight.
    std::swap(buffer, spare);
    return true;
}
