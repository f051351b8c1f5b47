/*
 * Checks read_unit, unit_length, unit_code and unit_boundary_at_or_before against byte rows cut by
 * hand. A parameterized test walks each row unit by unit over a heap block of exactly its length.
 * Each length must be positive and equal from read_unit and unit_length, and the resulting (code,
 * length) list must match the row's. The other tests check that lengths never pass the given
 * count, and that the boundary search returns the start of the unit holding an offset, or -1 for a
 * null text or a negative offset.
 */
#include "textcode/char_unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The text in a heap block of exactly its length, so that the sanitizer
// catches any read past the end.
std::unique_ptr<char[]> exact_copy(const std::string& s) {
    // No terminating zero is added, so reading the byte at s.size() falls outside the block.
    auto p = std::make_unique<char[]>(s.size());
    std::memcpy(p.get(), s.data(), s.size());
    return p;
}

struct unit_case {
    const char* name;
    std::string text;
    bool multibyte;
    // A pair's code is its lead byte times 256 plus its second byte; for example 0x8A 0xBF gives
    // 0x8ABF.
    std::vector<std::pair<unsigned, int>> units; // code, length
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const unit_case& c, std::ostream* os) {
    *os << c.name;
}

class units : public ::testing::TestWithParam<unit_case> {};

TEST_P(units, cut_into_codes_and_lengths) {
    const unit_case& c = GetParam();
    const auto buf = exact_copy(c.text);
    const auto n = static_cast<std::int32_t>(c.text.size());
    std::vector<std::pair<unsigned, int>> got;
    // pos moves on by each unit's length, so a zero length would loop forever; the ASSERT_GT below
    // ends the test first.
    for (std::int32_t pos = 0; pos < n;) {
        // n - pos is the count of bytes left, and the reader must not look past it.
        const t_unit u = read_unit(buf.get() + pos, n - pos, c.multibyte);
        ASSERT_GT(u.length, 0);
        ASSERT_EQ(unit_length(buf.get() + pos, n - pos, c.multibyte), u.length);
        got.emplace_back(u.code, u.length);
        pos += u.length;
    }
    EXPECT_EQ(got, c.units);
}

INSTANTIATE_TEST_SUITE_P(
    char_unit, units,
    ::testing::Values(
        unit_case{"ascii_and_kanji",
                  "a\x8A\xBF"
                  "b",
                  true,
                  {{0x61, 1}, {0x8ABF, 2}, {0x62, 1}}},
        unit_case{"kanji_with_mode_off", "\x8A\xBF", false, {{0x8A, 1}, {0xBF, 1}}},
        unit_case{"voiced_kana_with_mode_off", "\xB6\xDE", false, {{0xB6DE, 2}}},
        unit_case{
            "voiced_and_semivoiced_kana", "\xB6\xDE\xCA\xDF", true, {{0xB6DE, 2}, {0xCADF, 2}}},
        unit_case{"kana_before_other_byte",
                  "\xB6"
                  "A\xB6\x83\x41",
                  true,
                  {{0xB6, 1}, {0x41, 1}, {0xB6, 1}, {0x8341, 2}}},
        unit_case{"lead_byte_as_last_byte", "a\x83", true, {{0x61, 1}, {0x83, 1}}},
        unit_case{"voiced_kana_at_the_very_end", "a\xB6\xDE", true, {{0x61, 1}, {0xB6DE, 2}}},
        unit_case{"voiced_kana_at_the_end_mode_off", "a\xB6\xDE", false, {{0x61, 1}, {0xB6DE, 2}}},
        unit_case{"kana_as_last_byte", "a\xB6", true, {{0x61, 1}, {0xB6, 1}}},
        unit_case{"mark_after_lead_byte_mode_off", "\x83\xDE", false, {{0x83, 1}, {0xDE, 1}}},
        unit_case{"mark_after_lead_byte_mode_on", "\x83\xDE", true, {{0x83DE, 2}}},
        unit_case{"lone_mark",
                  "\xDE"
                  "a",
                  true,
                  {{0xDE, 1}, {0x61, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(char_unit, stays_inside_the_given_length) {
    // The lengths of 1 keep the reader on one byte: 0x83, a lead byte, gives a unit of 1, and 0xB6
    // gives 1 even though 0xDE follows it.
    const char two[] = "\x83\x41\xB6\xDE";
    EXPECT_EQ(unit_length(two, 1, true), 1);
    EXPECT_EQ(unit_code(two, unit_length(two, 1, true)), 0x83);
    EXPECT_EQ(unit_length(two + 2, 1, true), 1);
    EXPECT_EQ(unit_length(two, 0, true), 0);
    EXPECT_EQ(unit_length(two, -3, true), 0);
    EXPECT_EQ(read_unit(two, 0, true).length, 0);
}

TEST(char_unit, boundary_at_or_before_walks_from_the_start) {
    const std::string s = "a\x8A\xBF"
                          "b\xB6\xDE"; // a 漢 b ｶﾞ
    const auto buf = exact_copy(s);
    const auto n = static_cast<std::int32_t>(s.size());
    // Indexed by offset: 2 lies inside the kanji and falls back to 1, 5 lies inside ｶﾞ and falls
    // back to 4, and 6 and 7, at or past the end, give n = 6.
    const std::int32_t expect_on[] = {0, 1, 1, 3, 4, 4, 6, 6};
    for (std::int32_t off = 0; off <= n + 1; ++off)
        EXPECT_EQ(unit_boundary_at_or_before(buf.get(), n, off, true), expect_on[off])
            << "offset " << off;
    // Without multi-byte mode the kanji's bytes are separate units, the
    // voiced kana stays one.
    EXPECT_EQ(unit_boundary_at_or_before(buf.get(), n, 2, false), 2);
    // Offset 5 is the second byte of the voiced kana pair starting at 4, so it falls back to 4.
    EXPECT_EQ(unit_boundary_at_or_before(buf.get(), n, 5, false), 4);
    EXPECT_EQ(unit_boundary_at_or_before(nullptr, 3, 1, true), -1);
    EXPECT_EQ(unit_boundary_at_or_before(buf.get(), n, -1, true), -1);
}

} // namespace
