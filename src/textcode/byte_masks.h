// Sixty-four bytes at a time as bit masks (bit k for byte k), and the
// double-byte pairs among them: the fast paths of the conversions and of the
// character operations share these.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace bytemask {

struct t_block64 {
    __m128i v[4];
};

inline t_block64 load64(const unsigned char* s) {
    t_block64 b;
    for (int k = 0; k < 4; ++k)
        b.v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16 * k));
    return b;
}

inline void store64(void* out, const t_block64& b) {
    auto* o = static_cast<char*>(out);
    for (int k = 0; k < 4; ++k)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * k), b.v[k]);
}

// Bytes in lo..hi (unsigned), as a vector of 0xFF / 0x00.
inline __m128i in_range(__m128i x, unsigned char lo, unsigned char hi) {
    const __m128i t = _mm_sub_epi8(x, _mm_set1_epi8(static_cast<char>(lo)));
    return _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(static_cast<char>(hi - lo))), t);
}

// Bytes below c (unsigned, c >= 1).
inline __m128i below(__m128i x, unsigned char c) {
    return _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(static_cast<char>(c - 1))), x);
}

inline __m128i equal(__m128i x, unsigned char c) {
    return _mm_cmpeq_epi8(x, _mm_set1_epi8(static_cast<char>(c)));
}

template <class F> inline std::uint64_t mask64(const t_block64& b, F test) {
    std::uint64_t m = 0;
    for (int k = 0; k < 4; ++k)
        m |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(test(b.v[k]))))
             << (16 * k);
    return m;
}

// Sixteen bits of a mask as a vector of 0xFF / 0x00 bytes.
inline __m128i expand16(std::uint32_t bits) {
    __m128i v = _mm_cvtsi32_si128(static_cast<int>(bits));
    v = _mm_unpacklo_epi8(v, v);
    v = _mm_unpacklo_epi16(v, v);
    v = _mm_unpacklo_epi32(v, v); // bytes 0..7 hold bits 0..7, 8..15 bits 8..15
    const __m128i select = _mm_set_epi8(static_cast<char>(0x80), 0x40, 0x20, 0x10, 8, 4, 2, 1,
                                        static_cast<char>(0x80), 0x40, 0x20, 0x10, 8, 4, 2, 1);
    return _mm_cmpeq_epi8(_mm_and_si128(v, select), select);
}

// Quarter k (bytes 16k..16k+15) of a 64-bit mask as a vector of bytes.
inline __m128i expand_quarter(std::uint64_t bits, int k) {
    return expand16(static_cast<std::uint32_t>(bits >> (16 * k)) & 0xFFFF);
}

inline __m128i blend(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}

} // namespace bytemask
#endif

namespace bytemask {

// Given the bytes that can lead a pair (bit k for byte k) and that byte 0
// starts a character, the bytes that do lead one: a run of such bytes
// always begins a character (the byte before it ends one, being a single
// byte or a trail), and inside the run lead and trail alternate. The byte
// after a lead is its trail whatever it is; callers check it.
inline std::uint64_t pair_leads(std::uint64_t can_lead) {
    constexpr std::uint64_t even = 0x5555555555555555ull;
    const std::uint64_t starts = can_lead & ~(can_lead << 1);
    // Adding one at the start of a run carries through it and clears it:
    // the runs that start on an even bit.
    const std::uint64_t runs_even = can_lead & ~(can_lead + (starts & even));
    const std::uint64_t runs_odd = can_lead & ~runs_even;
    return (runs_even & even) | (runs_odd & ~even);
}

// A pair that starts at the last byte of a block ends in the next one: the
// block leaves it (its bit is cleared) and takes 63 bytes, else 64.
inline int leave_last_pair(std::uint64_t& starts) {
    if ((starts >> 63) == 0) return 64;
    starts &= ~(1ull << 63);
    return 63;
}

// Bit k is the parity of the bits 0..k of x.
inline std::uint64_t prefix_xor(std::uint64_t x) {
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

} // namespace bytemask
