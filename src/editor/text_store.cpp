/*
 * Keeps the text bytes together with a sorted vector of line starts that always begins at 0. Line
 * breaks are found by an SSE2 search that tests 16 bytes at a time for CR or LF. assign rebuilds
 * the starts, the widest-line estimate and the most frequent line end; replace rescans only the
 * lines near the edit and shifts the later starts by the length change. line_of looks up a line by
 * binary search over the starts.
 */
#include "editor/text_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <emmintrin.h>

namespace {

// Where the next CR or LF is at or after from, or end.
std::size_t next_break(const char* s, std::size_t from, std::size_t end) {
    std::size_t i = from;
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    // Each 16-byte load gives a mask with bit k set when byte i+k is CR or LF; ctz of that mask is
    // the lowest set bit, the first break in the chunk.
    for (; i + 16 <= end; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
    // The last bytes, fewer than 16, are checked one at a time.
    for (; i < end; ++i)
        if (s[i] == '\r' || s[i] == '\n') return i;
    return end;
}

} // namespace

c_text_store::c_text_store() : starts_{0} {}

void c_text_store::assign(std::string bytes) {
    bytes_ = std::move(bytes);
    starts_.assign(1, 0);
    // A stop of size + 1 lets a break at the very end add a start equal to the size, so "a\n"
    // yields starts {0, 2}: two lines, the second one empty.
    scan(0, bytes_.size() + 1, starts_);
    widest_ = 0;
    widen(0, starts_.size() - 1);

    // The most frequent line end.
    std::array<std::size_t, 3> seen{}; // CR LF, LF, CR
    // The byte before each start ends the previous line: a CR there is a lone CR, because a CR LF
    // pair would put the start after the LF; otherwise it is an LF, which counts as CR LF when a
    // CR comes before it.
    for (std::size_t line = 1; line < starts_.size(); ++line) {
        const std::size_t end = starts_[line];
        if (bytes_[end - 1] == '\r')
            ++seen[2];
        else if (end >= 2 && bytes_[end - 2] == '\r')
            ++seen[0];
        else
            ++seen[1];
    }
    const char* const ends[] = {"\r\n", "\n", "\r"};
    std::size_t best = 0;
    // Only a strictly larger count wins, so ties and a text without line ends keep CR LF at index
    // 0.
    for (std::size_t k = 1; k < 3; ++k)
        if (seen[k] > seen[best]) best = k;
    new_line_ = ends[best];
}

void c_text_store::scan(std::size_t from, std::size_t stop, std::vector<std::size_t>& out) const {
    const char* s = bytes_.data();
    const std::size_t size = bytes_.size();
    std::size_t i = from;
    while (true) {
        i = next_break(s, i, std::min(size, stop));
        if (i >= size || i >= stop) return;
        // A CR before LF ends its line at the LF.
        std::size_t start = i + 1;
        // The LF is checked even when it lies at or past stop, so a CR LF pair is never split into
        // two breaks.
        if (s[i] == '\r' && start < size && s[start] == '\n') ++start;
        // A start at or past stop already belongs to the starts the caller keeps.
        if (start >= stop) return;
        out.push_back(start);
        i = start;
    }
}

std::size_t c_text_store::content_end(std::size_t line) const {
    if (line + 1 >= starts_.size()) return bytes_.size();
    std::size_t end = starts_[line + 1];
    // The end > start check keeps a line that holds only its LF from reading the previous line's
    // last byte.
    if (bytes_[end - 1] == '\n') --end;
    if (end > starts_[line] && bytes_[end - 1] == '\r') --end;
    return end;
}

std::size_t c_text_store::line_of(std::size_t offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

void c_text_store::widen(std::size_t first_line, std::size_t last_line) {
    for (std::size_t line = first_line; line <= last_line && line < starts_.size(); ++line) {
        const std::string_view text = line_text(line);
        // A line cannot beat widest_ when size * 8 <= widest_, because each tab adds at most 7 to
        // its size; counting its tabs is skipped then.
        if (text.size() * 8 <= widest_) continue;
        const std::size_t tabs =
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '\t'));
        widest_ = std::max(widest_, text.size() + 7 * tabs);
    }
}

void c_text_store::replace(std::size_t from, std::size_t to, std::string_view with) {
    from = std::min(from, bytes_.size());
    to = std::clamp(to, from, bytes_.size());
    // Line starts at or before the changed bytes' line (the one before
    // too: a CR there may meet an LF that comes in) stay; starts whose
    // byte before lies after the removed bytes only move.
    std::size_t first = line_of(from);
    if (first > 0) --first;
    // Starts of at least to + 1 have their preceding byte at or after to, outside the removed
    // bytes, so they are kept and only shifted by delta.
    const auto kept_from = std::lower_bound(
        starts_.begin() + static_cast<std::ptrdiff_t>(first) + 1, starts_.end(), to + 1);
    std::vector<std::size_t> tail(kept_from, starts_.end());
    starts_.resize(first + 1);

    bytes_.replace(from, to - from, with);
    const std::ptrdiff_t delta =
        static_cast<std::ptrdiff_t>(with.size()) - static_cast<std::ptrdiff_t>(to - from);
    for (std::size_t& s : tail)
        s = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(s) + delta);
    // With no kept starts the scan runs to size + 1, as in assign, so a trailing line end still
    // yields its empty last line.
    const std::size_t stop = tail.empty() ? bytes_.size() + 1 : tail.front();
    // Rescanning begins at the start of the line before the edit, the last start left in starts_.
    scan(starts_.back(), stop, starts_);
    const std::size_t last_changed = starts_.size() - 1;
    starts_.insert(starts_.end(), tail.begin(), tail.end());
    // widen can only raise widest_, so here a removed long line keeps its width in widest_ until
    // the next assign.
    widen(first, last_changed);
}

std::string with_line_end(std::string_view text, std::string_view end) {
    std::string out;
    // The extra size / 16 leaves room for line ends that grow from one byte to two.
    out.reserve(text.size() + text.size() / 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t brk = next_break(text.data(), i, text.size());
        out.append(text.data() + i, brk - i);
        if (brk >= text.size()) break;
        out += end;
        i = brk + 1;
        // A CR followed by LF is consumed as a single break and written as one end.
        if (text[brk] == '\r' && i < text.size() && text[i] == '\n') ++i;
    }
    return out;
}
