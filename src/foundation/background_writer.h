// Writing to a stream on a thread of its own, one buffer at a time, so that
// the writes and the work that fills the next buffer overlap.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

class t_background_writer {
  public:
    // Without a thread (threaded off, or none to be had) give() writes in
    // the caller's thread.
    explicit t_background_writer(std::FILE* stream, bool threaded = true);
    // Waits for the last buffer.
    ~t_background_writer();
    t_background_writer(const t_background_writer&) = delete;
    t_background_writer& operator=(const t_background_writer&) = delete;

    // Waits until the buffer given before is written (and flushed); false
    // when any write so far failed.
    bool wait();
    // Hands a buffer over; it must stay untouched until wait() returns.
    // After a failed write later buffers are dropped.
    void give(const char* bytes, std::size_t n);
    // Double buffering: waits for the buffer given before, hands n bytes of
    // buffer over and swaps it with spare (the written one) to fill next.
    // false when a write failed (nothing is handed over then).
    bool hand_over(std::unique_ptr<char[]>& buffer, std::unique_ptr<char[]>& spare, std::size_t n);

  private:
    struct t_state;
    std::unique_ptr<t_state> state_;
};
