// The arithmetic between JIS X 0208 row/cell codes and Shift-JIS.
#pragma once

// 〓 (geta), written for characters that have no form in the target code.
inline constexpr unsigned char k_geta_row = 0x22;
inline constexpr unsigned char k_geta_cell = 0x2E;

// false when the Shift-JIS pair lies outside the 94 JIS rows (user-defined
// and extension rows from lead 0xF0 up).
inline bool sjis_to_jis(unsigned char c1, unsigned char c2, unsigned char& j1, unsigned char& j2) {
    int row = ((c1 - (c1 <= 0x9F ? 0x70 : 0xB0)) << 1) - (c2 < 0x9F ? 1 : 0);
    int cell = c2 < 0x9F ? c2 - (c2 < 0x7F ? 0x1F : 0x20) : c2 - 0x7E;
    if (row < 0x21 || row > 0x7E) return false;
    j1 = static_cast<unsigned char>(row);
    j2 = static_cast<unsigned char>(cell);
    return true;
}

inline void jis_to_sjis(unsigned char j1, unsigned char j2, unsigned char& c1, unsigned char& c2) {
    c1 = static_cast<unsigned char>(((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0));
    c2 = static_cast<unsigned char>(j2 + ((j1 & 1) ? (j2 < 0x60 ? 0x1F : 0x20) : 0x7E));
}

#include <array>
#include <cstdint>

// The same arithmetic as lookup tables for the conversion loops, laid out
// so that an index is a shift and an or.
struct t_sjis_tables {
    // (j1 << 7 | j2) to the Shift-JIS pair (lead << 8 | trail); rows and
    // cells 0x21..0x7E.
    std::array<std::uint16_t, 128 * 128> jis_to_sjis{};
    // (lead index << 8 | trail) to JIS (j1 << 8 | j2); the geta for pairs
    // outside the 94 rows.
    std::array<std::uint16_t, 60 * 256> sjis_to_jis{};
    // Lead byte to its index 0..59; 0xFF for bytes that are no lead byte.
    std::array<std::uint8_t, 256> lead_index{};
    // 1 for trail bytes.
    std::array<std::uint8_t, 256> trail{};
};

constexpr t_sjis_tables make_sjis_tables() {
    t_sjis_tables t;
    for (int b = 0; b < 256; ++b) {
        t.lead_index[b] = 0xFF;
        t.trail[b] = (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
    }
    for (int b = 0x81; b <= 0x9F; ++b)
        t.lead_index[b] = static_cast<std::uint8_t>(b - 0x81);
    for (int b = 0xE0; b <= 0xFC; ++b)
        t.lead_index[b] = static_cast<std::uint8_t>(b - 0xE0 + 31);
    for (int j1 = 0x21; j1 <= 0x7E; ++j1) {
        for (int j2 = 0x21; j2 <= 0x7E; ++j2) {
            int c1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
            int c2 = j2 + ((j1 & 1) ? (j2 < 0x60 ? 0x1F : 0x20) : 0x7E);
            t.jis_to_sjis[j1 << 7 | j2] = static_cast<std::uint16_t>(c1 << 8 | c2);
        }
    }
    for (int c1 = 0x81; c1 <= 0xFC; ++c1) {
        if (c1 > 0x9F && c1 < 0xE0) continue;
        for (int c2 = 0x40; c2 <= 0xFC; ++c2) {
            int row = ((c1 - (c1 <= 0x9F ? 0x70 : 0xB0)) << 1) - (c2 < 0x9F ? 1 : 0);
            int cell = c2 < 0x9F ? c2 - (c2 < 0x7F ? 0x1F : 0x20) : c2 - 0x7E;
            bool ok = row >= 0x21 && row <= 0x7E && cell >= 0x21 && cell <= 0x7E;
            t.sjis_to_jis[t.lead_index[c1] << 8 | c2] = static_cast<std::uint16_t>(
                ok ? (row << 8 | cell) : (k_geta_row << 8 | k_geta_cell));
        }
    }
    return t;
}

inline constexpr t_sjis_tables k_sjis_tables = make_sjis_tables();
