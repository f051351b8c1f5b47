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
