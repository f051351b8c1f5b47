// Equivalence of Shift-JIS character forms for searching: one table ties the
// half-width, full-width, upper/lower-case and katakana/hiragana forms of a
// letter together; comparisons, the four match kinds and the width
// conversion of units are built on it. Pure functions over raw bytes; none
// allocates.
#pragma once

#include <array>
#include <cstdint>

#include "textcode/char_unit.h"

namespace equiv {

inline constexpr int k_group_count = 159;

// Categories; a category's number is its bit in the conversion enable mask.
enum e_category : std::uint8_t {
    cat_symbol = 0,      // the 32 ASCII symbols
    cat_kana_symbol = 1, // ｡｢｣､･ｰ
    cat_digit = 2,
    cat_letter = 3,
    cat_kana = 4,
    cat_space = 5,
};
inline constexpr int k_category_count = 6;
inline constexpr unsigned k_all_categories = (1u << k_category_count) - 1;

// Variants: bit 0 is the case bit (upper case, hiragana, the left double
// quote), bit 1 the width bit (full width).
inline constexpr int k_variant_half = 0;        // ASCII, half-width katakana (with ﾞ/ﾟ)
inline constexpr int k_variant_half_upper = 1;  // A-Z
inline constexpr int k_variant_full = 2;        // full-width symbol, digit, ａ-ｚ, katakana
inline constexpr int k_variant_full_second = 3; // Ａ-Ｚ, hiragana, “
inline constexpr unsigned k_case_bit = 1;
inline constexpr unsigned k_width_bit = 2;

struct t_group {
    std::uint8_t category;
    std::uint8_t length[4]; // bytes of each variant's form; 0 where it does not exist
    std::uint16_t code[4];  // unit code of each variant's form (see unit_code)
};

extern const std::array<t_group, k_group_count> g_groups;

// Direct map of every 16-bit unit code: 0 for no group, else
// (group + 1) * 4 + variant. Built at compile time.
extern const std::array<std::uint16_t, 65536> g_index;

struct t_lookup {
    int group = -1; // -1: the code has no group
    int variant = 0;
    bool found() const noexcept { return group >= 0; }
};

inline t_lookup lookup(std::uint16_t code) noexcept {
    const unsigned e = g_index[code];
    if (e == 0) return {};
    return {static_cast<int>(e >> 2) - 1, static_cast<int>(e & 3)};
}

// The variant bits that folding may exchange.
inline constexpr unsigned fold_mask(bool ignore_case, bool ignore_width) noexcept {
    return (ignore_case ? k_case_bit : 0u) | (ignore_width ? k_width_bit : 0u);
}

// Equivalence of two unit codes under a fold mask: equal codes always; else
// the same group with variants that differ only in bits the mask allows.
inline bool equivalent_codes(std::uint16_t a, std::uint16_t b, unsigned fold) noexcept {
    if (a == b) return true;
    if (fold == 0) return false;
    const unsigned ea = g_index[a];
    const unsigned diff = ea ^ g_index[b];
    if (ea == 0 || diff > 3) return false; // no group, or another group
    return (diff & ~fold) == 0;
}

inline bool equivalent(std::uint16_t a, std::uint16_t b, bool ignore_case,
                       bool ignore_width) noexcept {
    return equivalent_codes(a, b, fold_mask(ignore_case, ignore_width));
}

// Which bytes each side of a comparison used; meaningful after a success
// (after a failure they tell where the walk stopped).
struct t_used {
    std::int32_t pattern = 0;
    std::int32_t text = 0;
};

// Unit-by-unit comparisons of pattern[0..pattern_len) with text[0..text_len).
// Both are cut into units by the same mode, and each pair of units must be
// equivalent. A null pointer counts as an empty sequence.
//
// compare_prefix: the pattern is used up, every pair equivalent; text may be
// left over.
bool compare_prefix(const char* pattern, std::int32_t pattern_len, const char* text,
                    std::int32_t text_len, bool multibyte, bool ignore_case, bool ignore_width,
                    t_used* used = nullptr) noexcept;

// compare_whole: both are used up at the same step.
bool compare_whole(const char* pattern, std::int32_t pattern_len, const char* text,
                   std::int32_t text_len, bool multibyte, bool ignore_case, bool ignore_width,
                   t_used* used = nullptr) noexcept;

// compare_to_shorter_end: either one is used up with every pair equivalent,
// so one is, unit for unit, equivalent to the start of the other.
bool compare_to_shorter_end(const char* a, std::int32_t a_len, const char* b, std::int32_t b_len,
                            bool multibyte, bool ignore_case, bool ignore_width,
                            t_used* used = nullptr) noexcept;

// Match kinds and the results of match().
enum e_match_kind : int {
    match_equals = 0,
    match_starts_with = 1,
    match_ends_with = 2,
    match_contains = 3,
};
inline constexpr int k_match_missing = -91;  // a null pattern or text
inline constexpr int k_match_bad_kind = -92; // kind outside 0-3
inline constexpr int k_match_empty = -1;     // a pattern or text of length 0
inline constexpr int k_match_length = -2;    // the byte lengths rule the match out
inline constexpr int k_match_boundary = -3;  // ends with: the tail starts inside a unit
inline constexpr int k_match_none = -99;

// Finds the pattern in the text by kind: the offset of the match in the text
// (0 or more), or one of the negative codes above. `text_used` receives the
// number of text bytes the match covers (it differs from pattern_len when
// widths differ). Byte lengths are compared as given, so equals and ends
// with only find forms of the pattern's byte length; starts with and
// contains find every equivalent form that is not shorter in bytes.
int match(int kind, const char* pattern, std::int32_t pattern_len, const char* text,
          std::int32_t text_len, bool multibyte, bool ignore_case, bool ignore_width,
          std::int32_t* text_used = nullptr) noexcept;

// Width conversion of one unit.
enum e_width_direction : int {
    to_full = 0, // half to full width
    to_half = 1, // full to half width
};
inline constexpr int k_convert_no_group = -1; // the caller copies the unit unchanged
inline constexpr int k_convert_disabled = -2; // its category is off: copied unchanged
inline constexpr int k_convert_bad_direction = -3;

// Bytes of a converted unit.
struct t_unit_bytes {
    unsigned char bytes[2] = {0, 0};
    std::int32_t length = 0;
};

// Converts the unit with this code to the other width, keeping its case bit
// (hiragana and “ fall back to the half-width form; ヮ, ヰ, ヱ and their
// hiragana, which have no half-width form, stay as they are). `categories`
// holds one enable bit per category (bit cat_symbol ... bit cat_space).
// 0 with the result in `out`, or a negative code above.
int convert_unit(std::uint16_t code, int direction, unsigned categories,
                 t_unit_bytes& out) noexcept;

} // namespace equiv
