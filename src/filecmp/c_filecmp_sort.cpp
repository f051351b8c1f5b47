/*
 * Ranks the elements c_sort hands over as unit numbers: compare reads two 32-bit numbers and asks
 * order, which puts shorter units first and, at equal length, compares bytes.
 */
#include "filecmp/c_filecmp_sort.h"

#include <cstring>

int c_filecmp_sort::order(const char* text, const t_filecmp_unit& a, const t_filecmp_unit& b) {
    if (a.length != b.length) return a.length < b.length ? -1 : 1;
    // memcmp compares as unsigned char, which is the order wanted.
    const int r = std::memcmp(text + a.offset, text + b.offset, static_cast<std::size_t>(a.length));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int c_filecmp_sort::compare(const void* a, const void* b, bool& out_of_order) {
    std::uint32_t ia = 0, ib = 0;
    // memcpy reads the numbers without assuming anything about the alignment of the elements
    // passed in.
    std::memcpy(&ia, a, sizeof ia);
    std::memcpy(&ib, b, sizeof ib);
    out_of_order = order(text_, units_[ia], units_[ib]) > 0;
    return 0;
}
