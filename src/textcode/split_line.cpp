#include "textcode/split_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Trail bytes of Shift-JIS are 0x40 and above, so they are never a zero
// byte, CR or LF: the first such byte ends the line whether or not the scan
// steps over double-byte characters. A lone lead byte before a line end or
// the zero tail therefore never swallows it, and the scan can look at one
// byte at a time without tracking character boundaries.
int split_line(const char* bytes, std::int32_t available, bool sjis, t_split& out) {
    (void)sjis;
    out = t_split{};
    if (!bytes) return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    std::int32_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time while none of them is 0x0D or below (a zero
    // byte, CR, LF or another control byte); the byte loop below then tells
    // which one it was.
    const __m128i limit = _mm_set1_epi8(0x0D);
    while (i + 16 <= available) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        int low = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, limit), x));
        if (low == 0) {
            i += 16;
            continue;
        }
        i += __builtin_ctz(static_cast<unsigned>(low));
        if (s[i] == 0 || s[i] == '\r' || s[i] == '\n') break;
        ++i; // a tab or another control byte: not a line end
    }
#endif
    while (i < available && (s[i] > '\r' || (s[i] != 0 && s[i] != '\r' && s[i] != '\n')))
        ++i;
    out.content = i;
    if (i >= available) {
        out.consumed = available;
        return 0;
    }
    if (s[i] == 0) {
        out.consumed = i;
        out.reached_zero = true;
        return 0;
    }
    out.had_line_end = true;
    if (s[i] == '\n') {
        out.consumed = i + 1;
        return 0;
    }
    std::int32_t j = i + 1;
    while (j < available && s[j] == '\r')
        ++j;
    out.consumed = (j < available && s[j] == '\n') ? j + 1 : i + 1;
    return 0;
}
