#include "foundation/read_ahead.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A chunk: filled by the reader, then lent to the caller until its next call.
struct t_slot {
    std::vector<char> bytes;
    std::size_t size = 0;
    bool full = false;
    bool failed = false;
};

} // namespace

struct t_read_ahead::t_state {
    std::FILE* stream;
    t_slot slots[2];
    std::mutex mutex;
    std::condition_variable changed;
    bool quit = false;
    int lent = -1; // the slot the caller holds
    int next = 0;  // the slot the caller takes next
    std::thread reader;

    void run() {
        for (int k = 0;; k ^= 1) {
            t_slot& slot = slots[k];
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return quit || !slot.full; });
                if (quit) return;
            }
            // The slot is the reader's alone until it is marked full.
            const std::size_t n =
                std::fread(slot.bytes.data(), 1, slot.bytes.size() - k_padding, stream);
            const bool failed = n == 0 && std::ferror(stream);
            {
                std::lock_guard lock(mutex);
                slot.size = n;
                slot.failed = failed;
                slot.full = true;
            }
            changed.notify_all();
            if (n == 0) return; // the end, or an error: nothing more to read
        }
    }
};

t_read_ahead::t_read_ahead(std::FILE* stream, std::size_t chunk_size, bool threaded)
    : state_(std::make_unique<t_state>()) {
    state_->stream = stream;
    for (auto& slot : state_->slots)
        slot.bytes.resize(chunk_size + k_padding);
    if (!threaded) return;
    try {
        state_->reader = std::thread([s = state_.get()] { s->run(); });
    } catch (const std::system_error&) {
        // No thread to be had: next() reads in the caller's thread.
    }
}

t_read_ahead::~t_read_ahead() {
    {
        std::lock_guard lock(state_->mutex);
        state_->quit = true;
    }
    state_->changed.notify_all();
    if (state_->reader.joinable()) state_->reader.join();
}

bool t_read_ahead::next(const char*& bytes, std::size_t& n) {
    t_state& s = *state_;
    if (!s.reader.joinable()) {
        t_slot& slot = s.slots[0];
        if (!slot.full) {
            slot.size = std::fread(slot.bytes.data(), 1, slot.bytes.size() - k_padding, s.stream);
            slot.failed = slot.size == 0 && std::ferror(s.stream);
            slot.full = slot.size == 0; // the end stays the end
        }
        if (slot.failed) return false;
        bytes = slot.bytes.data();
        n = slot.size;
        return true;
    }
    std::unique_lock lock(s.mutex);
    if (s.lent >= 0) {
        // The caller is done with the chunk it held: the reader may refill it.
        s.slots[s.lent].full = false;
        s.lent = -1;
        s.changed.notify_all();
    }
    t_slot& slot = s.slots[s.next];
    s.changed.wait(lock, [&] { return slot.full; });
    if (slot.failed) return false;
    bytes = slot.bytes.data();
    n = slot.size;
    if (n == 0) return true; // the end stays the end: the slot is not given back
    s.lent = s.next;
    s.next ^= 1;
    return true;
}
