// Where the compare job writes: the report (a text of lines) and the four
// progress channels (a bar and a label each).
#pragma once

#include "foundation/c_thread.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The report as the job sees it. The job calls it from the worker thread, so
// an implementation that a window reads must be safe for that.
class t_filecmp_output {
  public:
    virtual ~t_filecmp_output() = default;
    // Empties the text.
    virtual void clear() = 0;
    // Appends one line (Shift-JIS, no line end) and shows the end of the
    // text. False when the text is full and the line was dropped.
    virtual bool add_line(std::string_view line) = 0;
};

// The report kept in memory, up to a number of bytes. Every call may come
// from another thread than the readers'.
class c_filecmp_lines : public t_filecmp_output {
  public:
    // capacity: bytes of line text the report holds at most; 0 is no limit.
    explicit c_filecmp_lines(std::size_t capacity = 0) : capacity_(capacity) {}

    void clear() override;
    bool add_line(std::string_view line) override;

    // Every line held.
    std::vector<std::string> lines() const;
    // The lines added since the last take (for a poller).
    std::vector<std::string> take();
    // Lines dropped because the report was full (or memory ran out).
    std::size_t dropped() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    std::size_t taken_ = 0;
    std::size_t bytes_ = 0;
    std::size_t capacity_;
    std::size_t dropped_ = 0;
};

// One progress channel: a bar and a label, either of them absent (null).
// Writes are thinned out to at most one per thousandth of a loop, so that
// inner loops do not pay for a display that is read twice a second.
class c_filecmp_channel {
  public:
    c_progress_bar* bar = nullptr;
    c_progress_text* label = nullptr;

    // Bar at 0, label empty.
    void reset();
    // Position for step index of total: the bar at
    // trunc((maximum - minimum) * index / total + 0.5), the label
    // " ( index + 1 / total ) : percent% ".
    void set(std::int32_t index, std::int32_t total);

  private:
    bool at_rest_ = false;    // reset and not set since
    std::int64_t shown_ = -1; // the thousandth last written
    std::int32_t shown_total_ = 0;
};
