// Cutting texts into units and their order.
#include "filecmp/c_filecmp_sort.h"
#include "filecmp/c_filecmp_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the cutting table: the text, the separator set chosen by defaults, and two
// expectations. The first holds every unit in the order cut; the second holds the distinct units
// sorted, so a repeated unit appears there once.
struct cut_case {
    const char* name;
    std::string text;
    int defaults;                    // c_partmoji default mode; -1: only a one-byte LF separator
    std::vector<std::string> units;  // text order
    std::vector<std::string> sorted; // distinct, sorted
};

// Printing only the name keeps gtest's messages for a failing row readable instead of showing the
// raw text bytes.
std::ostream& operator<<(std::ostream& os, const cut_case& c) {
    return os << c.name;
}

// A non-negative defaults loads that c_partmoji default set; -1 loads one input entry holding just
// LF. Either load must return 0, and the table built from the set is returned by value for the
// cut.
t_unit_separators separators_for(int defaults) {
    c_partmoji set;
    if (defaults >= 0) {
        EXPECT_EQ(set.load_defaults(defaults), 0);
    } else {
        const t_partmoji_input lf{1, "\n", 1};
        EXPECT_EQ(set.load(&lf, 1), 0);
    }
    t_unit_separators table;
    table.build(set);
    return table;
}

// Rebuilds each unit's text by slicing text at the unit's offset and length. With sorted, it walks
// count() entries through sorted(i); otherwise it walks unit_count() entries of units() in the
// order cut.
std::vector<std::string> texts(const c_filecmp_words& w, const std::string& text, bool sorted) {
    std::vector<std::string> out;
    const std::int32_t n = sorted ? w.count() : w.unit_count();
    for (std::int32_t i = 0; i < n; ++i) {
        const t_filecmp_unit& u = sorted ? w.sorted(i) : w.units()[i];
        out.emplace_back(text, static_cast<std::size_t>(u.offset),
                         static_cast<std::size_t>(u.length));
    }
    return out;
}

class cutting : public testing::TestWithParam<cut_case> {};

TEST_P(cutting, units_in_text_order_and_distinct_units_sorted) {
    const cut_case& c = GetParam();
    c_filecmp_words w;
    // ASSERT stops the test after a failed cut, before the two comparisons read units that were
    // never filled.
    ASSERT_EQ(
        w.cut(c.text.data(), static_cast<std::int32_t>(c.text.size()), separators_for(c.defaults)),
        0);
    EXPECT_EQ(texts(w, c.text, false), c.units);
    EXPECT_EQ(texts(w, c.text, true), c.sorted);
}

// The lambda makes each row's name the test's suffix; gtest only accepts letters, digits and
// underscores there.
INSTANTIATE_TEST_SUITE_P(
    all, cutting,
    testing::Values(
        cut_case{"lines", "ab\r\ncd\r\nab\r\n", 0, {"ab", "cd", "ab"}, {"ab", "cd"}},
        cut_case{"empty_lines_make_no_unit", "\r\n\r\nx\r\n\r\n", 0, {"x"}, {"x"}},
        cut_case{"text_after_the_last_separator_is_no_unit", "ab\r\ncd", 0, {"ab"}, {"ab"}},
        cut_case{"words_at_spaces_punctuation_and_line_ends",
                 "ab cd,ef\r\ngh\tij\r\n",
                 2,
                 {"ab", "cd", "ef", "gh", "ij"},
                 {"ab", "cd", "ef", "gh", "ij"}},
        // The katakana ゼ and ゾ end in 0x5B "[" and 0x5D "]", which are
        // separators on their own; the full-width space is one.
        cut_case{"a_trail_byte_never_cuts",
                 "\x83\x5B\x83\x5D x\x81\x40y\r\n",
                 2,
                 {"\x83\x5B\x83\x5D", "x", "y"},
                 {"x", "y", "\x83\x5B\x83\x5D"}},
        // Sentences keep their spaces and line ends.
        cut_case{"sentences_span_lines",
                 "one. two\r\nthree.\x82\xA0\x81\x42",
                 1,
                 {"one", " two\r\nthree", "\x82\xA0"},
                 {"\x82\xA0", "one", " two\r\nthree"}},
        cut_case{"half_width_punctuation",
                 "\xB1\xB2\xA1\xB3\xA4",
                 1,
                 {"\xB1\xB2", "\xB3"},
                 {"\xB3", "\xB1\xB2"}},
        // CR LF is one two-byte character: a one-byte LF separator does not
        // match its second byte.
        cut_case{"crlf_is_one_character", "a\r\nb\nc\n", -1, {"a\r\nb", "c"}, {"c", "a\r\nb"}},
        // Shorter first; then bytes unsigned: "A" < "z" < 0x82.
        cut_case{"order_is_length_then_unsigned_bytes",
                 "zz\r\n\x82\xA0\r\nb\r\nAB\r\na\r\n",
                 0,
                 {"zz", "\x82\xA0", "b", "AB", "a"},
                 {"a", "b", "AB", "zz", "\x82\xA0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(cutting, records_line_column_and_the_first_of_repeated_units) {
    const std::string text = "ab cd\r\n  ef ab\r\n";
    c_filecmp_words w;
    ASSERT_EQ(w.cut(text.data(), static_cast<std::int32_t>(text.size()), separators_for(2)), 0);
    ASSERT_EQ(w.unit_count(), 4);
    const t_filecmp_unit& ef = w.units()[2];
    EXPECT_EQ(ef.line, 1);
    EXPECT_EQ(ef.column, 2);
    EXPECT_EQ(ef.offset, 9);
    EXPECT_EQ(ef.length, 2);
    // Three distinct units remain, all of length 2, so byte order puts ab first.
    ASSERT_EQ(w.count(), 3);
    EXPECT_EQ(w.sorted(0).offset, 0); // "ab": the first one, not the one on line 1
    EXPECT_EQ(w.sorted(0).line, 0);
}

// 613 is prime and 7919 mod 613 is 563, not 0. Each run of 613 consecutive i therefore yields
// every remainder once, so the 20000 lines hold all 613 names, most of them many times.
TEST(cutting, many_repeats_keep_each_distinct_unit_once_at_its_first_place) {
    std::string text;
    for (int i = 0; i < 20000; ++i)
        text += "w" + std::to_string((i * 7919) % 613) + "\r\n";
    c_filecmp_words w;
    ASSERT_EQ(w.cut(text.data(), static_cast<std::int32_t>(text.size()), separators_for(0)), 0);
    EXPECT_EQ(w.unit_count(), 20000);
    ASSERT_EQ(w.count(), 613);
    // Searching for the name plus CR LF keeps w1 from matching the start of w12, so find lands on
    // the first line that is exactly this unit.
    for (std::int32_t i = 0; i < w.count(); ++i) {
        const t_filecmp_unit& u = w.sorted(i);
        // The first occurrence in the text.
        EXPECT_EQ(text.find(std::string(text, u.offset, u.length) + "\r\n"),
                  static_cast<std::size_t>(u.offset))
            << i;
        // Every neighbouring pair must compare strictly below 0, which shows the sorted list is in
        // order and holds no duplicates.
        if (i > 0) {
            EXPECT_LT(c_filecmp_sort::order(text.data(), w.sorted(i - 1), u), 0) << i;
        }
    }
}

// Sorted, the units are a, b, cc, dd, ee and fffff, so length 2 spans index 2 up to index 5,
// exclusive. A length with no units gives an empty range where it would sit: 5 for length 3, and
// the count 6 for a length past all units.
TEST(cutting, length_ranges_bound_the_units_of_one_length) {
    const std::string text = "a\r\nb\r\ncc\r\ndd\r\nee\r\nfffff\r\n";
    c_filecmp_words w;
    ASSERT_EQ(w.cut(text.data(), static_cast<std::int32_t>(text.size()), separators_for(0)), 0);
    std::int32_t first = -1, end = -1;
    w.length_range(2, first, end);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(end, 5);
    w.length_range(3, first, end);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(end, 5);
    w.length_range(9, first, end);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(end, 6);
}

// With no separator at all, the whole text counts as text after the last separator, which makes no
// unit.
TEST(cutting, a_text_without_separators_has_no_unit) {
    const std::string text = "no line end here";
    c_filecmp_words w;
    ASSERT_EQ(w.cut(text.data(), static_cast<std::int32_t>(text.size()), separators_for(0)), 0);
    EXPECT_EQ(w.unit_count(), 0);
    EXPECT_EQ(w.count(), 0);
}

} // namespace
