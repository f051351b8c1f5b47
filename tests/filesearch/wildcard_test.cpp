/*
 * Checks wildcard_match_list and wildcard_match against a table of patterns and file names. Each
 * match_row becomes one parameterized case, which reads it through GetParam. The row's name serves
 * as both the test name and the failure printout. The rows cover lists with blank and empty items,
 * case folding of ASCII letters only, "?" taking a whole double-byte character, and "*"
 * backtracking without splitting a double-byte pair. A separate test shows that a single pattern
 * keeps ";" as a literal character.
 */
#include "filesearch/wildcard.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One table case: patterns goes to wildcard_match_list as a ';'-separated list, and expected is
// what it must return for entry.
struct match_row {
    const char* name;
    const char* patterns;
    const char* entry;
    bool expected;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const match_row& row, std::ostream* os) {
    *os << row.name;
}

class wildcard_test : public testing::TestWithParam<match_row> {};

TEST_P(wildcard_test, matches_like_the_file_system) {
    const auto& row = GetParam();
    EXPECT_EQ(wildcard_match_list(row.patterns, row.entry), row.expected)
        << "'" << row.patterns << "' against '" << row.entry << "'";
}

// Shift-JIS: \x83\x5C is "ソ" (second byte "\"), \x83\x41 "ア" (second byte
// "A"), \x83\x61 "ャ" (second byte "a"), \x82\x60 "Ａ", \x82\x81 "ａ".
const match_row k_rows[] = {
    {"list_upper_case_name", "*.txt;*.jtxt", "A.TXT", true},
    {"list_second_pattern", "*.txt;*.jtxt", "b.jtxt", true},
    {"list_no_partial_extension", "*.txt;*.jtxt", "c.txt.bak", false},
    {"blank_before_pattern", "*.c; *.h", "x.h", true},
    {"empty_items_skipped", ";;*.h;", "x.h", true},
    {"only_separators", ";", "x", false},
    {"star_dot_star_takes_names_without_dot", "*.*", "README", true},
    {"star_alone", "*", "\x83\x5C", true},
    {"ascii_letters_fold", "README*", "readme.md", true},
    {"ascii_folding_only_letters_bracket", "[", "{", false},
    {"ascii_folding_only_letters_at", "@", "`", false},
    {"full_width_letters_not_folded", "\x82\x60", "\x82\x81", false},
    {"full_width_letter_itself", "\x82\x60.txt", "\x82\x60.TXT", true},
    {"question_is_one_double_byte_char", "?.txt", "\x83\x5C.txt", true},
    {"two_questions_not_one_char", "??.txt", "\x83\x5C.txt", false},
    {"question_needs_a_char", "a?", "a", false},
    {"star_takes_nothing", "a*", "a", true},
    {"trail_5c_not_split_by_star", "*\\", "\x83\x5C", false},
    {"trail_5c_matches_itself", "\x83\x5C*",
     "\x83\x5C"
     "abc",
     true},
    {"trail_letter_not_folded", "\x83\x61", "\x83\x41", false},
    {"trail_letter_not_matched_by_ascii", "*A", "\x83\x41", false},
    {"trail_letter_not_matched_after_star", "*a.dat", "\x83\x41.dat", false},
    {"double_byte_after_star", "*\x83\x41.dat", "x\x83\x41.dat", true},
    {"escaped_name_byte_is_one_char", "?", "\x85\xA9", true},
    {"half_width_kana_single_byte", "\xB1?", "\xB1\xB2", true},
    {"lone_lead_byte_at_end", "a?", "a\x83", true},
    {"star_backtracks", "*a*b*c", "xaybzc", true},
    {"star_backtracks_and_fails", "*a*b*c", "xaybzcx", false},
    {"star_backtracks_over_double_bytes", "*\x83\x5C", "\x83\x5C\x83\x5C", true},
    {"trailing_stars", "ab**", "ab", true},
};

// The lambda makes each row's name its test name, so names must be unique and use only letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(cases, wildcard_test, testing::ValuesIn(k_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(wildcard, single_pattern_takes_semicolon_literally) {
    EXPECT_TRUE(wildcard_match("a;b", "A;B"));
    // Unsplit, "a" matches only the start of the pattern "a;b", so the match fails.
    EXPECT_FALSE(wildcard_match("a;b", "a"));
    // The list form splits "a;b" into "a" and "b", and "b" matches the second item.
    EXPECT_TRUE(wildcard_match_list("a;b", "b"));
}

} // namespace
