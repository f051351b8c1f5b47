/*
 * Keeps the report in memory: each public call takes the mutex and hands its bytes to put, which
 * appends them to the text and, for styled text, extends or opens a run in the current style.
 * Readers get copies of the text, runs and failure flag under the same lock.
 */
#include "grep/styled_output.h"

#include <new>

void c_plain_report::set_style(std::uint8_t style) {
    std::lock_guard lock(mutex_);
    style_ = style;
}

void c_plain_report::append(std::string_view text) {
    std::lock_guard lock(mutex_);
    put(text, true);
}

void c_plain_report::end_line() {
    std::lock_guard lock(mutex_);
    put("\r\n", false);
}

void c_plain_report::put(std::string_view bytes, bool styled) {
    if (bytes.empty()) return;
    try {
        const std::size_t at = text_.size();
        text_.append(bytes);
        if (!styled) return;
        // A run is extended only when it is in the current style and ends exactly where these
        // bytes start, so a line end in between splits runs: "ab", CR LF, "cd" gives runs at 0 and
        // 4.
        if (!runs_.empty() && runs_.back().style == style_ &&
            runs_.back().offset + runs_.back().length == at)
            runs_.back().length += bytes.size();
        else
            runs_.push_back({at, bytes.size(), style_});
    } catch (const std::bad_alloc&) {
        failed_ = true;
    }
}

std::string c_plain_report::text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

std::vector<t_styled_run> c_plain_report::runs() const {
    std::lock_guard lock(mutex_);
    return runs_;
}

bool c_plain_report::failed() const {
    std::lock_guard lock(mutex_);
    return failed_;
}
