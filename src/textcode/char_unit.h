// Character units of Shift-JIS text: the steps every search, compare and
// conversion walks by. A unit is 1 or 2 bytes; nothing here reads past the
// length it is given.
#pragma once

#include <cstdint>

#include "textcode/sjis_bytes.h"

inline constexpr unsigned char k_voiced_mark = 0xDE;     // ﾞ
inline constexpr unsigned char k_semivoiced_mark = 0xDF; // ﾟ

// Bytes of the unit at s[0], with `remaining` bytes readable from s: 0 when
// nothing is left, else 1 or 2. In multi-byte mode a lead byte starts a
// 2-byte unit; in both modes a half-width katakana byte followed by a voiced
// or semi-voiced mark is one unit, so that ｶﾞ is never split. A lead byte or
// katakana as the very last byte is a unit of 1.
inline constexpr std::int32_t unit_length(const unsigned char* s, std::int32_t remaining,
                                          bool multibyte) noexcept {
    if (remaining <= 0) return 0;
    if (remaining == 1) return 1;
    const unsigned char b = s[0];
    if (multibyte && is_lead_byte(b)) return 2;
    if (is_hankaku_kana(b) && (s[1] == k_voiced_mark || s[1] == k_semivoiced_mark)) return 2;
    return 1;
}

inline std::int32_t unit_length(const char* s, std::int32_t remaining, bool multibyte) noexcept {
    return unit_length(reinterpret_cast<const unsigned char*>(s), remaining, multibyte);
}

// Code of a unit of `length` bytes (1 or 2): the byte, or first byte × 256 +
// second byte. A 2-byte unit always starts with a byte of 0x81 or more, so
// the code alone tells both the length and the bytes of a unit.
inline constexpr std::uint16_t unit_code(const unsigned char* s, std::int32_t length) noexcept {
    return length == 2 ? static_cast<std::uint16_t>((s[0] << 8) | s[1]) : s[0];
}

inline std::uint16_t unit_code(const char* s, std::int32_t length) noexcept {
    return unit_code(reinterpret_cast<const unsigned char*>(s), length);
}

// Byte length of the unit with this code.
inline constexpr std::int32_t unit_code_length(std::uint16_t code) noexcept {
    return code > 0xFF ? 2 : 1;
}

struct t_unit {
    std::uint16_t code = 0;
    std::int32_t length = 0; // 0 when nothing was left
};

// The unit at s[0] in one step (each byte read once).
inline constexpr t_unit read_unit(const unsigned char* s, std::int32_t remaining,
                                  bool multibyte) noexcept {
    const std::int32_t n = unit_length(s, remaining, multibyte);
    return n == 0 ? t_unit{} : t_unit{unit_code(s, n), n};
}

inline t_unit read_unit(const char* s, std::int32_t remaining, bool multibyte) noexcept {
    return read_unit(reinterpret_cast<const unsigned char*>(s), remaining, multibyte);
}

// The last unit boundary at or before `offset` in text[0..length) (an offset
// beyond the end counts as the end), found by walking from the start: a
// Shift-JIS trail byte can look like any other byte, so text cannot be cut
// backwards. -1 for a null text or a negative offset.
std::int32_t unit_boundary_at_or_before(const char* text, std::int32_t length, std::int32_t offset,
                                        bool multibyte) noexcept;
