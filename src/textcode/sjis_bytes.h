// Byte classes of Shift-JIS text.
#pragma once

// Lead bytes open a double-byte character; the bytes 0xA0..0xDF between the two lead ranges stand
// alone.
inline constexpr bool is_lead_byte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline constexpr bool is_trail_byte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}
inline constexpr bool is_hankaku_kana(unsigned char b) {
    return b >= 0xA0 && b <= 0xDF;
}
