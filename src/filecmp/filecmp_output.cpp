/*
 * Implements the in-memory report and the progress channel. c_filecmp_lines guards every member
 * with one mutex, so the worker can append while a reader copies or takes lines. A line that would
 * pass the byte capacity, or that cannot be stored, is counted as dropped instead of added.
 * c_filecmp_channel writes to its bar and label only when the shown thousandth or the total
 * changes, or after a reset.
 */
#include "filecmp/filecmp_output.h"

#include <new>

void c_filecmp_lines::clear() {
    std::lock_guard lock(mutex_);
    // Swapping with an empty vector releases the storage, which clear() alone would keep.
    std::vector<std::string>().swap(lines_);
    taken_ = bytes_ = dropped_ = 0;
}

bool c_filecmp_lines::add_line(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (capacity_ != 0 && bytes_ + line.size() > capacity_) {
        ++dropped_;
        return false;
    }
    try {
        lines_.emplace_back(line);
    } catch (const std::bad_alloc&) {
        ++dropped_;
        return false;
    }
    bytes_ += line.size();
    return true;
}

std::vector<std::string> c_filecmp_lines::lines() const {
    std::lock_guard lock(mutex_);
    try {
        return lines_;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

std::vector<std::string> c_filecmp_lines::take() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    try {
        // taken_ counts the lines earlier takes returned; if the copy fails it stays put, so the
        // same lines come again on the next take.
        out.assign(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
    } catch (const std::bad_alloc&) {
        return {};
    }
    taken_ = lines_.size();
    return out;
}

std::size_t c_filecmp_lines::dropped() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void c_filecmp_channel::reset() {
    // A second reset in a row writes nothing.
    if (at_rest_) return;
    if (bar) bar->set_position(0);
    if (label) label->set("");
    at_rest_ = true;
    shown_ = -1;
}

void c_filecmp_channel::set(std::int32_t index, std::int32_t total) {
    if (!bar && !label) return;
    const std::int64_t thousandth =
        total > 0 ? std::int64_t{index} * 1000 / total : std::int64_t{index};
    if (!at_rest_ && thousandth == shown_ && total == shown_total_) return;
    if (bar) bar->set_position(progress_position(bar->minimum(), bar->maximum(), index, total));
    if (label) label->set(progress_label(index, total));
    at_rest_ = false;
    shown_ = thousandth;
    shown_total_ = total;
}
