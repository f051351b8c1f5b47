/*
 * Finds a unit boundary by stepping with unit_length from byte 0.
 */
#include "textcode/char_unit.h"

std::int32_t unit_boundary_at_or_before(const char* text, std::int32_t length, std::int32_t offset,
                                        bool multibyte) noexcept {
    if (!text || offset < 0) return -1;
    if (length < 0) length = 0;
    if (offset > length) offset = length;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    std::int32_t pos = 0;
    for (;;) {
        const std::int32_t n = unit_length(s + pos, length - pos, multibyte);
        // With a pair at bytes 0..1 and offset 1, n is 2 and 0+2 > 1, so 0 is returned.
        if (n == 0 || pos + n > offset) return pos;
        pos += n;
    }
}
