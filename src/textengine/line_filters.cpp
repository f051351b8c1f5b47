// The line kinds that keep or drop whole lines: blank lines, English or
// Japanese lines, repeated lines; and trimming.
#include "textcode/char_unit.h"
#include "textcode/equivalence.h"
#include "textengine/c_fileedit2.h"

#include <cstring>

namespace {

// Space units: space, tab and the full-width space.
inline std::int32_t space_unit(const char* s, std::int32_t remaining) {
    auto b = static_cast<unsigned char>(s[0]);
    if (b == ' ' || b == '\t') return 1;
    if (b == 0x81 && remaining >= 2 && static_cast<unsigned char>(s[1]) == 0x40) return 2;
    return 0;
}

bool is_blank(const char* s, std::int32_t n) {
    for (std::int32_t i = 0; i < n;) {
        std::int32_t k = space_unit(s + i, n - i);
        if (k == 0) return false;
        i += k;
    }
    return true;
}

// Neighbouring lines that differ in their first bytes are the common case:
// without folding, a byte difference settles it before any unit is read.
inline bool same_as_previous(const char* prev, std::int32_t prev_length, const char* line,
                             std::int32_t length, bool ignore_case, bool ignore_width) {
    if (!ignore_case && !ignore_width) {
        std::int32_t n = prev_length < length ? prev_length : length;
        if (std::memcmp(prev, line, static_cast<std::size_t>(n)) != 0) return false;
    }
    return equiv::compare_to_shorter_end(prev, prev_length, line, length, true, ignore_case,
                                         ignore_width);
}

} // namespace

int c_fileedit2::blank_line(const char* bytes, std::int32_t length) {
    if (!is_blank(bytes, length)) {
        blank_run_ = 0;
        if (!output().write(bytes, length)) return -1;
        return output().write_eol() ? 0 : -2;
    }
    if (option_squeeze && blank_run_ == 0) {
        if (!output().write_eol()) return -2;
    } else {
        ++count;
    }
    ++blank_run_;
    return 0;
}

int c_fileedit2::trim_line(const char* bytes, std::int32_t length) {
    std::int32_t first = -1, last_end = 0;
    for (std::int32_t i = 0; i < length;) {
        std::int32_t k = space_unit(bytes + i, length - i);
        if (k) {
            i += k;
            continue;
        }
        k = unit_length(bytes + i, length - i, true);
        if (first < 0) first = i;
        i += k;
        last_end = i;
    }
    if (first < 0) {
        // Only spaces (or nothing): written as it is, not counted.
        if (!output().write(bytes, length)) return -2;
        return output().write_eol() ? 0 : -3;
    }
    if (!output().write(bytes + first, last_end - first)) return -2;
    if (last_end - first < length) ++count;
    return output().write_eol() ? 0 : -3;
}

int c_fileedit2::english_line(const char* bytes, std::int32_t length) {
    bool japanese = false;
    for (std::int32_t i = 0; i < length && !japanese;) {
        std::int32_t k = unit_length(bytes + i, length - i, true);
        if (k == 2 && !(static_cast<unsigned char>(bytes[i]) == 0x81 &&
                        static_cast<unsigned char>(bytes[i + 1]) == 0x40))
            japanese = true;
        i += k;
    }
    if (!japanese != option_keep_english) {
        ++count;
        return 0;
    }
    if (!output().write(bytes, length)) return -2;
    return output().write_eol() ? 0 : -3;
}

int c_fileedit2::same_line(const char* bytes, std::int32_t length) {
    if (length > 0 && previous_line_ && previous_length_ > 0 &&
        same_as_previous(previous_line_, previous_length_, bytes, length, option_a, option_b)) {
        ++count;
        return 0;
    }
    if (!output().write(bytes, length)) return -2;
    if (!output().write_eol()) return -3;
    // The loaded text stays in memory for the whole walk: no copy needed.
    previous_line_ = bytes;
    previous_length_ = length;
    return 0;
}
