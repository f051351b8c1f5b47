/*
 * Checks the backquote-escape processor, the list-field encoder, c_find matching at one position,
 * directional search, find next with wrap-around, the selection check, replace all through
 * c_fileedit2, line spans, the word-list reader and writer, and the find and replace histories
 * with their settings store. Most groups are value-parameterized: a row struct holds the inputs
 * and the expected result, PrintTo prints only the row name, and INSTANTIATE_TEST_SUITE_P names
 * each generated case after that row. Texts are Shift-JIS bytes in which a trail byte can look
 * like ASCII, so many rows check that no match begins inside a double-byte character. Each case
 * sets up its c_find through set_find_text and the public option fields before making any match
 * call.
 */
#include "support/temp_dir.h"
#include "textcode/char_unit.h"
#include "textengine/c_fileedit2.h"
#include "textengine/c_find.h"
#include "textengine/find_escapes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::temp_dir;

// Shift-JIS bytes used below. A trail byte can be an ASCII letter: ア is
// 0x83 0x41 ("A" as its second byte), チ is 0x83 0x60 (a backquote).
#define SJ_A_KATA "\x83\x41"   // ア
#define SJ_A_HIRA "\x82\xA0"   // あ
#define SJ_TI "\x83\x60"       // チ
#define SJ_ZA "\x82\x60"       // Ａ
#define SJ_ZB "\x82\x61"       // Ｂ
#define SJ_ZC "\x82\x62"       // Ｃ
#define SJ_ZSA "\x82\x81"      // ａ
#define SJ_KANJI_9F "\x88\x9F" // 亜: its trail byte is in the lead-byte range
#define SJ_HKA "\xB6"          // ｶ
#define SJ_HGA "\xB6\xDE"      // ｶﾞ
#define SJ_GA "\x83\x4B"       // ガ

// Options for one c_find, in the brace order the rows use: find text, match kind, case fold, width
// fold, multibyte. Rows that need a later field pass 3 as the kind. multibyte is true by default,
// so texts are walked by character unless a row turns it off.
struct pattern {
    std::string find;
    int kind = k_find_anywhere;
    bool ignore_case = false;
    bool ignore_width = false;
    bool multibyte = true;
};

// Applies a pattern to f through set_find_text and the public option fields and leaves the rest of
// f as constructed.
void set_up(c_find& f, const pattern& p) {
    f.set_find_text(p.find);
    f.match_kind = p.kind;
    f.ignore_case = p.ignore_case;
    f.ignore_width = p.ignore_width;
    f.multibyte = p.multibyte;
}

// ---- escapes

struct escape_row {
    const char* name;
    std::string text;
    std::string expected;
};
// Lets gtest name a failing row by its name instead of dumping its raw bytes; the other row
// structs use the same printer.
void PrintTo(const escape_row& row, std::ostream* os) {
    *os << row.name;
}

class escapes : public testing::TestWithParam<escape_row> {};

TEST_P(escapes, process_to_the_expected_bytes) {
    const escape_row& row = GetParam();
    // The output starts with junk so the test shows that process_escapes replaces the output
    // instead of appending to it.
    std::string out = "stale";
    EXPECT_EQ(process_escapes(row.text, out), 0);
    EXPECT_EQ(out, row.expected);
}

// A backquote starts an escape only at a character start. `t and `T give a tab, `n and `N give
// CRLF, and a doubled backquote gives one backquote. Any other pair, or a backquote at the very
// end, is copied as it is. The trailing backquote byte of SJ_TI belongs to that character, so
// SJ_TI then n stays unchanged, while SJ_TI then `n gives SJ_TI and CRLF. A lead byte with nothing
// after it is copied unchanged.
INSTANTIATE_TEST_SUITE_P(
    find, escapes,
    testing::Values(escape_row{"plain", "abc", "abc"}, escape_row{"tab", "a`tb`Tc", "a\tb\tc"},
                    escape_row{"line_end", "a`nb`N", "a\r\nb\r\n"},
                    escape_row{"backquote", "a``b", "a`b"},
                    escape_row{"backquote_then_escape", "```n", "`\r\n"},
                    escape_row{"unknown_escape_stays", "`x`\x88\x9F", "`x`\x88\x9F"},
                    escape_row{"backquote_last", "ab`", "ab`"},
                    escape_row{"lone_backquote", "`", "`"},
                    escape_row{"trail_byte_backquote", SJ_TI "n" SJ_TI "t", SJ_TI "n" SJ_TI "t"},
                    escape_row{"escape_after_trail_backquote", SJ_TI "`n", SJ_TI "\r\n"},
                    escape_row{"lead_byte_last", "`n\x83", "\r\n\x83"}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty input is the one refusal shown: it returns -1 and still clears the output.
TEST(escapes, empty_text_is_refused) {
    std::string out = "stale";
    EXPECT_EQ(process_escapes("", out), -1);
    EXPECT_EQ(out, "");
}

// The list form of a text must process to what the text itself means.
struct field_row {
    // text and escapes are the input and whether it is already in escape form. result is the
    // expected return. form and form_escapes are the expected output and the flag after the call.
    const char* name;
    std::string text;
    bool escapes;
    int result;
    std::string form;
    bool form_escapes;
};
void PrintTo(const field_row& row, std::ostream* os) {
    *os << row.name;
}

class list_field : public testing::TestWithParam<field_row> {};

TEST_P(list_field, holds_tabs_and_line_ends_as_escapes) {
    const field_row& row = GetParam();
    // esc goes in as the input's escape flag, and list_field_form sets it to the flag of the form
    // it produces.
    bool esc = row.escapes;
    std::string form;
    ASSERT_EQ(list_field_form(row.text, esc, form), row.result);
    // A refused text produces nothing to compare, so form and esc are not checked for it.
    if (row.result != 0) return;
    EXPECT_EQ(form, row.form);
    EXPECT_EQ(esc, row.form_escapes);
    // The list form must hold no raw tab, CR or LF, because those bytes separate fields and lines
    // in the word-list format.
    EXPECT_EQ(form.find_first_of("\t\r\n"), std::string::npos);
    // Round trip: each side goes through process_escapes only when its own flag is set, and both
    // must give the same bytes. For tab_and_literal_escape, ``t`tx processes to backquote, t, tab,
    // x, which is exactly the plain input.
    std::string meant = row.text, read_back = form;
    if (row.escapes) process_escapes(row.text, meant);
    if (esc) process_escapes(form, read_back);
    EXPECT_EQ(read_back, meant);
}

// When a conversion is needed, the flag comes back true. In plain input each backquote is doubled
// so it stays literal. In input already in escape form, the escapes are kept and only a backquote
// that escapes nothing is doubled, so `\t becomes ```t. CRLF becomes `n. A CR or LF standing
// alone, or a tab taken as the trail byte of a lead byte just before it, cannot be written and
// gives -1. Text with nothing to convert comes back unchanged with its flag kept.
INSTANTIATE_TEST_SUITE_P(
    find, list_field,
    testing::Values(field_row{"plain_unchanged", "a`tb", false, 0, "a`tb", false},
                    field_row{"plain_escaped_unchanged", "a`tb", true, 0, "a`tb", true},
                    field_row{"tab", "a\tb", false, 0, "a`tb", true},
                    field_row{"tab_and_literal_escape", "`t\tx", false, 0, "``t`tx", true},
                    field_row{"tab_in_escaped_text", "`t\tx", true, 0, "`t`tx", true},
                    field_row{"backquote_before_tab", "`\t", true, 0, "```t", true},
                    field_row{"crlf", "a\r\nb", false, 0, "a`nb", true},
                    field_row{"trail_backquote", SJ_TI "\t", false, 0, SJ_TI "`t", true},
                    field_row{"lone_lf", "a\nb", false, -1, "", false},
                    field_row{"lone_cr", "a\rb", true, -1, "", false},
                    field_row{"character_swallows_tab", "\x83\tx", false, -1, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- match at one position

struct match_row {
    // position is the one offset match_at tries. length is the expected match length in text
    // bytes, which differs from the pattern length when folding matches full-width characters.
    const char* name;
    pattern p;
    std::string text;
    std::int32_t position;
    bool found;
    std::int32_t length;
};
void PrintTo(const match_row& row, std::ostream* os) {
    *os << row.name;
}

class match_at : public testing::TestWithParam<match_row> {};

TEST_P(match_at, finds_exactly_the_expected_bytes) {
    const match_row& row = GetParam();
    c_find f;
    set_up(f, row.p);
    t_find_match m;
    ASSERT_EQ(
        f.match_at(row.text.data(), static_cast<std::int32_t>(row.text.size()), row.position, m),
        0);
    EXPECT_EQ(m.found, row.found);
    if (row.found) {
        // match_at tests only the given offset, so any match it finds must start there.
        EXPECT_EQ(m.start, row.position);
        EXPECT_EQ(m.length, row.length);
        // Outside list mode no pair applies, so pair stays -1.
        EXPECT_EQ(m.pair, -1);
    }
}

// Short names for the anchored kinds so the rows fit. They fill a row's second pattern field.
constexpr int whole = k_find_whole_line, head = k_find_line_head, tail = k_find_line_end;

// Line starts and ends are the ends of the text and CRLF only; an LF alone is neither. Width
// folding lets ABC match the three full-width letters, six bytes, but keeps case. Case folding
// also matches the hiragana and katakana forms used here. SJ_HGA counts as one character, so
// SJ_HKA never matches its first byte, yet under width fold SJ_GA matches those two bytes. The
// full-width pattern is not found in the shorter half-width AB even with width fold.
INSTANTIATE_TEST_SUITE_P(
    find, match_at,
    testing::Values(
        match_row{"whole_line_fills_text", {"ABC", whole}, "ABC", 0, true, 3},
        match_row{"whole_line_before_crlf", {"ABC", whole}, "ABC\r\nx", 0, true, 3},
        match_row{"whole_line_after_crlf", {"ABC", whole}, "x\r\nABC", 3, true, 3},
        match_row{"whole_line_needs_line_end", {"ABC", whole}, "ABCD", 0, false, 0},
        match_row{"whole_line_needs_line_start", {"ABC", whole}, "xABC", 1, false, 0},
        match_row{"lf_alone_starts_no_line", {"ABC", whole}, "x\nABC", 2, false, 0},
        match_row{"lf_alone_ends_no_line", {"ABC", whole}, "ABC\nx", 0, false, 0},
        match_row{"head_not_at_position_1", {"AB", head}, "xAB", 1, false, 0},
        match_row{"head_at_text_start", {"AB", head}, "ABx", 0, true, 2},
        match_row{"tail_before_crlf", {"AB", tail}, "xAB\r\n", 1, true, 2},
        match_row{"tail_not_before_text", {"AB", tail}, "xABy", 1, false, 0},
        match_row{"tail_width_full_form_line_end",
                  {"ABC", tail, false, true},
                  "x" SJ_ZA SJ_ZB SJ_ZC "\r\ny",
                  1,
                  true,
                  6},
        match_row{"pattern_longer_than_rest", {"AB"}, "xA", 1, false, 0},
        match_row{"pattern_longer_than_text", {"ABCD"}, "ABC", 0, false, 0},
        match_row{"case_fold_letters", {"abc", 3, true}, "xABC", 1, true, 3},
        match_row{"case_needs_option", {"abc"}, "ABC", 0, false, 0},
        match_row{"case_fold_kana", {SJ_A_HIRA, 3, true}, SJ_A_KATA, 0, true, 2},
        match_row{"width_fold", {"ABC", 3, false, true}, SJ_ZA SJ_ZB SJ_ZC, 0, true, 6},
        match_row{"width_fold_keeps_case", {"abc", 3, false, true}, SJ_ZA SJ_ZB SJ_ZC, 0, false, 0},
        match_row{"both_folds", {"a", 3, true, true}, SJ_ZA, 0, true, 2},
        match_row{
            "full_pattern_never_in_shorter_text", {SJ_ZA SJ_ZB, 3, false, true}, "AB", 0, false, 0},
        match_row{"voiced_kana_never_split", {SJ_HKA}, SJ_HGA, 0, false, 0},
        match_row{"voiced_kana_width_fold", {SJ_GA, 3, false, true}, SJ_HGA "x", 0, true, 2},
        match_row{"kanji_byte_for_byte", {SJ_KANJI_9F, 3, true, true}, SJ_KANJI_9F, 0, true, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Error codes are returned before any matching happens: no find text, a null text, and an offset
// at or past the end for match_at.
TEST(find_match, refusals) {
    c_find f;
    t_find_match m;
    EXPECT_EQ(f.match_at("abc", 3, 0, m), k_find_no_pattern) << "empty find text";
    f.set_find_text("a");
    EXPECT_EQ(f.match_at(nullptr, 3, 0, m), k_find_bad_text);
    EXPECT_EQ(f.match_at("abc", 3, 3, m), k_find_bad_text);
    // A downward search also refuses a start equal to the length. Upward, that start is allowed
    // and means the whole text lies before it, while 4 is past the end and is refused.
    EXPECT_EQ(f.search(false, "abc", 3, 3, m), k_find_bad_text) << "downward from the end";
    EXPECT_EQ(f.search(true, "abc", 3, 4, m), k_find_bad_text);
    EXPECT_EQ(f.search(true, "abc", 3, 3, m), 0) << "upward from the end";
    // Searching upward from 3 in abc finds the only a, at 0.
    EXPECT_EQ(m.start, 0);
    f.list_mode = true;
    // In list mode the word list supplies the patterns, so an empty list gives k_find_no_pattern
    // even though the find text is a.
    EXPECT_EQ(f.search(false, "abc", 3, 0, m), k_find_no_pattern) << "empty word list";
}

// ---- searching

struct search_row {
    const char* name;
    pattern p;
    std::string text;
    // true searches toward the start of the text.
    bool up;
    // Downward, a match may begin at start or after it; upward, it must begin before start.
    std::int32_t start;
    std::int32_t found_at; // -1: no match
    std::int32_t length;
};
void PrintTo(const search_row& row, std::ostream* os) {
    *os << row.name;
}

class search : public testing::TestWithParam<search_row> {};

TEST_P(search, never_matches_inside_a_character) {
    const search_row& row = GetParam();
    c_find f;
    set_up(f, row.p);
    t_find_match m;
    ASSERT_EQ(
        f.search(row.up, row.text.data(), static_cast<std::int32_t>(row.text.size()), row.start, m),
        0);
    // A miss is mapped to -1 so one check compares it with found_at.
    EXPECT_EQ(m.found ? m.start : -1, row.found_at);
    if (m.found) {
        EXPECT_EQ(m.length, row.length);
    }
}

// Walking from 0 pairs bytes 0-1, 2-3 and so on, so byte 1000 is the lead of the last pair and the
// appended A becomes its trail byte. With 1000 lead bytes, the A stands alone at offset 1000.
const std::string k_lead_run(1001, '\x81'); // 1001 lead bytes: the last one takes the next byte

// Builds n copies of a kanji whose trail byte is also in the lead-byte range, 2n bytes in all.
// Looking at one byte of such a run cannot tell a lead byte from a trail byte.
std::string kanji_run(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += SJ_KANJI_9F;
    return s;
}

// down_byte_mode_sees_trail turns multibyte off, so the A at byte 1 inside SJ_A_KATA is found;
// with multibyte on, the first match is the plain A at 2. In up_long_run_of_kanji the text is 1401
// bytes, 700 kanji then A, and searching upward from 1401 finds the last kanji at 1398.
// up_match_may_reach_past_start finds ABC at 1 from start 2, because only the start of a match
// must lie before the start offset.
INSTANTIATE_TEST_SUITE_P(
    find, search,
    testing::Values(
        search_row{"down_skips_trail_letter", {"A"}, SJ_A_KATA "A", false, 0, 2, 1},
        search_row{"down_skips_folded_trail_letter", {"a", 3, true}, SJ_A_KATA "A", false, 0, 2, 1},
        search_row{
            "down_width_fold_skips_trail", {SJ_ZSA, 3, true, true}, SJ_A_KATA "Ax", false, 0, 2, 1},
        search_row{"down_byte_mode_sees_trail",
                   {"A", 3, false, false, false},
                   SJ_A_KATA "A",
                   false,
                   0,
                   1,
                   1},
        search_row{"down_lead_run_swallows_letter", {"A"}, k_lead_run + "A", false, 0, -1, 0},
        search_row{"down_even_lead_run", {"A"}, std::string(1000, '\x81') + "A", false, 0, 1000, 1},
        search_row{"down_from_start_only", {"A"}, "AxA", false, 1, 2, 1},
        search_row{"down_voiced_kana", {SJ_HKA}, SJ_HGA SJ_HKA, false, 0, 2, 1},
        search_row{"down_pattern_with_crlf", {"b\r\nc"}, "ab\r\nc", false, 0, 1, 4},
        search_row{"down_head_kind", {"AB", head}, "xAB\r\nAB", false, 0, 5, 2},
        search_row{"up_skips_trail_in_lead_range", {"A"}, SJ_KANJI_9F "A", true, 3, 2, 1},
        search_row{"up_trail_letter", {"A"}, "A" SJ_A_KATA, true, 3, 0, 1},
        search_row{"up_one_byte_at_end", {"A"}, "xxA", true, 3, 2, 1},
        search_row{"up_before_start_only", {"A"}, "AxA", true, 2, 0, 1},
        search_row{"up_nothing_before", {"A"}, "xA", true, 0, -1, 0},
        search_row{"up_voiced_kana", {SJ_HKA}, SJ_HKA SJ_HGA, true, 3, 0, 1},
        search_row{"up_lead_run_swallows_letter", {"A"}, k_lead_run + "A", true, 1002, -1, 0},
        search_row{
            "up_long_run_of_kanji", {SJ_KANJI_9F}, kanji_run(700) + "A", true, 1401, 1398, 2},
        search_row{"up_across_long_run", {"A"}, "A" + kanji_run(700), true, 1401, 0, 1},
        search_row{"up_tail_kind", {"AB", tail}, "AB\r\nABx", true, 7, 0, 2},
        search_row{"up_match_may_reach_past_start", {"ABC"}, "xABC", true, 2, 1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The fast scans against the plain rule: try every character start, in
// order, with match_at. Random Shift-JIS-like text, with folding.
TEST(find_search, agrees_with_trying_every_character_start) {
    // The seed is fixed so a failing round repeats on every run.
    std::mt19937 rng(12345);
    // The tokens include lone lead bytes, single bytes that combine as in SJ_HGA, trail bytes that
    // look like letters, and CRLF. Random texts therefore contain broken characters and line
    // breaks.
    const std::string alphabet[] = {"A",    "a",    "\r\n", "\x83",    SJ_A_KATA,   SJ_ZA,
                                    "\x81", "\xB6", "\xDE", SJ_A_HIRA, SJ_KANJI_9F, " "};
    auto random_text = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += alphabet[rng() % std::size(alphabet)];
        return s;
    };
    // Each of the 250 rounds uses a fresh c_find with a random pattern of one or two tokens, a
    // match kind from 0 to 3, random folds, and multibyte off in about one round of four.
    for (int round = 0; round < 250; ++round) {
        c_find f;
        f.set_find_text(random_text(1 + static_cast<int>(rng() % 2)));
        f.match_kind = static_cast<int>(rng() % 4);
        f.ignore_case = rng() % 2;
        f.ignore_width = rng() % 2;
        f.multibyte = rng() % 4 != 0;
        const std::string text = random_text(40);
        const auto n = static_cast<std::int32_t>(text.size());
        // The character starts come from one walk from offset 0 with unit_length, the same split
        // the search must respect.
        std::vector<std::int32_t> starts; // character starts of the walk from 0
        for (std::int32_t w = 0; w < n; w += unit_length(text.data() + w, n - w, f.multibyte))
            starts.push_back(w);
        // Every character start is used once as a downward start and once as an upward start.
        for (std::int32_t s : starts) {
            t_find_match expected, m;
            // Downward rule: take the first character start at or after s where match_at succeeds.
            // s is itself a start, so stepping from s meets the same boundaries as the walk from
            // 0.
            for (std::int32_t w = s; w < n && !expected.found;
                 w += unit_length(text.data() + w, n - w, f.multibyte))
                f.match_at(text.data(), n, w, expected);
            ASSERT_EQ(f.search(false, text.data(), n, s, m), 0);
            ASSERT_EQ(m.found, expected.found) << "down round " << round << " from " << s;
            if (m.found) {
                // Only the starts are compared here, not the lengths.
                ASSERT_EQ(m.start, expected.start) << "down round " << round;
            }

            // Upward rule: take the nearest character start strictly before s where match_at
            // succeeds, trying the starts from the end backward.
            expected = {};
            for (auto it = starts.rbegin(); it != starts.rend() && !expected.found; ++it)
                if (*it < s) f.match_at(text.data(), n, *it, expected);
            ASSERT_EQ(f.search(true, text.data(), n, s, m), 0);
            ASSERT_EQ(m.found, expected.found) << "up round " << round << " from " << s;
            if (m.found) {
                ASSERT_EQ(m.start, expected.start) << "up round " << round;
            }
        }
    }
}

// ---- find next and previous with wrap-around

struct next_row {
    const char* name;
    std::string text;
    // The current selection; a caret is a selection of length zero.
    std::int32_t selection_start;
    std::int32_t selection_length;
    bool up;
    std::int32_t found_at; // -1: no match
};
void PrintTo(const next_row& row, std::ostream* os) {
    *os << row.name;
}

class find_next : public testing::TestWithParam<next_row> {};

TEST_P(find_next, wraps_around) {
    const next_row& row = GetParam();
    c_find f;
    // Every row searches for ab with the default options.
    f.set_find_text("ab");
    t_find_match m;
    ASSERT_EQ(f.find_next(row.up, row.text.data(), static_cast<std::int32_t>(row.text.size()),
                          row.selection_start, row.selection_length, m),
              0);
    EXPECT_EQ(m.found ? m.start : -1, row.found_at);
}

// Downward, the search starts at the end of the selection and wraps to the top when nothing
// follows, so a lone selected match is found again. Upward, it looks before the start of the
// selection and wraps to the end. In up_wraps_to_match_at_very_end, with x selected in x ab,
// nothing lies before 0, and the wrap finds ab at 2, a match that ends exactly at the end of the
// text.
INSTANTIATE_TEST_SUITE_P(
    find, find_next,
    testing::Values(next_row{"down_after_selection", "ab ab ab", 0, 2, false, 3},
                    next_row{"down_caret_at_end_wraps_to_top", "ab ab x", 7, 0, false, 0},
                    next_row{"down_past_last_wraps", "ab ab x", 3, 2, false, 0},
                    next_row{"down_only_match_selected_again", "x ab x", 2, 2, false, 2},
                    next_row{"down_none", "a b", 0, 0, false, -1},
                    next_row{"up_from_selection", "ab ab ab", 6, 2, true, 3},
                    next_row{"up_caret_at_start_wraps_to_last", "ab x ab", 0, 0, true, 5},
                    next_row{"up_wraps_to_match_at_very_end", "x ab", 0, 1, true, 2},
                    next_row{"up_none", "a b", 3, 0, true, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// The upward wrap must consider a match that ends on the last byte: from caret 0 in z..z it finds
// the z at 3, not the one at 0.
TEST(find_next, one_byte_match_at_the_very_end_upward) {
    c_find f;
    f.set_find_text("z");
    t_find_match m;
    ASSERT_EQ(f.find_next(true, "z..z", 4, 0, 0, m), 0);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.start, 3);
    EXPECT_EQ(m.length, 1);
}

TEST(find_next, refuses_a_selection_outside_the_text) {
    c_find f;
    f.set_find_text("a");
    t_find_match m;
    // Selection 2 with length 2 runs past the end of the 3-byte text.
    EXPECT_EQ(f.find_next(false, "abc", 3, 2, 2, m), k_find_bad_text);
    // Empty text is refused even with a zero-length selection at 0.
    EXPECT_EQ(f.find_next(false, "", 0, 0, 0, m), k_find_bad_text);
}

// ---- replace one

TEST(find_replace_one, needs_a_selection_that_is_exactly_a_match) {
    // selection_matches succeeds only when a match starts at the selection start and has exactly
    // the selection's length.
    c_find f;
    f.set_find_text("ab");
    const std::string text = "xabc\r\nab";
    const auto n = static_cast<std::int32_t>(text.size());
    t_find_match m;
    ASSERT_EQ(f.selection_matches(text.data(), n, 1, 2, m), 0);
    EXPECT_TRUE(m.found);
    f.selection_matches(text.data(), n, 1, 3, m);
    EXPECT_FALSE(m.found) << "abc is more than the match";
    f.selection_matches(text.data(), n, 1, 0, m);
    EXPECT_FALSE(m.found) << "an empty selection";
    // With the line-head kind, ab at 1 follows x and is not at a line start, so the check fails
    // even though the selected bytes alone match. ab at 6 follows the CRLF, so it passes.
    f.match_kind = k_find_line_head;
    f.selection_matches(text.data(), n, 1, 2, m);
    EXPECT_FALSE(m.found) << "anchors are checked in the whole text";
    f.selection_matches(text.data(), n, 6, 2, m);
    EXPECT_TRUE(m.found);

    // In list mode any pair that covers the selection will do.
    f.list_mode = true;
    // Pairs are handed over by unique_ptr, and add_pair returns 0 when it takes one.
    auto a = std::make_unique<c_finddata>();
    a->set_find_text("x");
    auto b = std::make_unique<c_finddata>();
    b->set_find_text("xab");
    ASSERT_EQ(f.add_pair(std::move(a)), 0);
    ASSERT_EQ(f.add_pair(std::move(b)), 0);
    // Pair 0, x, matches only one byte at 0 and cannot cover the 3-byte selection xab. Pair 1
    // covers it, and m.pair gives its index.
    f.selection_matches(text.data(), n, 0, 3, m);
    EXPECT_TRUE(m.found);
    EXPECT_EQ(m.pair, 1);
}

// ---- replace all through the text engine

std::unique_ptr<c_finddata> make_pair(std::string find, std::string replace, int kind = 3) {
    // Builds a list pair. kind defaults to 3, the value the list reader uses when a line gives no
    // kind.
    auto d = std::make_unique<c_finddata>();
    d->match_kind = kind;
    d->set_find_text(find);
    d->set_replace_text(replace);
    return d;
}

struct replace_row {
    const char* name;
    // Each row's setup configures the c_find its own way: find text, replace text, flags or list
    // pairs.
    void (*setup)(c_find&);
    std::string text;
    std::string expected;
    std::int32_t count;
};
void PrintTo(const replace_row& row, std::ostream* os) {
    *os << row.name;
}

class replace_all : public testing::TestWithParam<replace_row> {};

TEST_P(replace_all, writes_the_expected_bytes) {
    const replace_row& row = GetParam();
    // run_replace_all writes its result to a file under the temporary folder and puts that file's
    // path in out.
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    c_find f;
    row.setup(f);
    std::string out;
    // Starts at -1 so a count the job never writes cannot pass for 0.
    std::int32_t count = -1;
    ASSERT_EQ(job.run_replace_all(row.text.data(), static_cast<std::int32_t>(row.text.size()), &f,
                                  &out, &count),
              0);
    EXPECT_EQ(temp_dir::read(out), row.expected);
    EXPECT_EQ(count, row.count);
}

// trail_letters_untouched: with case folding, only the standalone a is replaced and the A trail
// bytes inside SJ_A_KATA stay. list_first_pair_wins: at offset 0, pair A is tried before AB and
// wins, leaving B. list_replace_box_for_all: with replace_each off, the replace box text replaces
// every pair's match. list_anchors_per_pair on aaa CRLF a: offset 0 is a line head, offset 2 is
// before the CRLF, and offset 5 is a line head where the head pair, listed first, wins. The result
// is HaT CRLF H with 3 replacements.
INSTANTIATE_TEST_SUITE_P(
    find, replace_all,
    testing::Values(replace_row{"plain",
                                [](c_find& f) {
                                    f.set_find_text("ab");
                                    f.set_replace_text("X");
                                },
                                "ab-ab\r\nab", "X-X\r\nX", 3},
                    replace_row{"no_match_unchanged",
                                [](c_find& f) {
                                    f.set_find_text("q");
                                    f.set_replace_text("X");
                                },
                                "ab\nc", "ab\nc", 0},
                    replace_row{"empty_replacement_deletes",
                                [](c_find& f) { f.set_find_text("b"); }, "abcb", "ac", 2},
                    replace_row{"everything_deleted", [](c_find& f) { f.set_find_text("ab"); },
                                "ababab", "", 3},
                    replace_row{"trail_letters_untouched",
                                [](c_find& f) {
                                    f.set_find_text("A");
                                    f.set_replace_text("B");
                                    f.ignore_case = true;
                                },
                                SJ_A_KATA "a" SJ_A_KATA, SJ_A_KATA "B" SJ_A_KATA, 1},
                    replace_row{"escaped_line_end",
                                [](c_find& f) {
                                    // replace_escapes makes the replace text go through the
                                    // backquote escapes. In the next two rows, the unknown `x and
                                    // a backquote at the very end are kept as they are.
                                    f.replace_escapes = true;
                                    f.set_find_text(",");
                                    f.set_replace_text("`n");
                                },
                                "a,b", "a\r\nb", 1},
                    replace_row{"unknown_escape_kept",
                                [](c_find& f) {
                                    f.replace_escapes = true;
                                    f.set_find_text(",");
                                    f.set_replace_text("`x");
                                },
                                "a,b", "a`xb", 1},
                    replace_row{"escape_standing_last",
                                [](c_find& f) {
                                    f.replace_escapes = true;
                                    f.set_find_text(",");
                                    f.set_replace_text("-`");
                                },
                                "a,", "a-`", 1},
                    replace_row{"escaped_find_tab",
                                [](c_find& f) {
                                    // With find_escapes on, `t searches for a tab. SJ_TI followed
                                    // by t in the text is one character and then t, not an escape,
                                    // so it is left alone.
                                    f.find_escapes = true;
                                    f.set_find_text("`t");
                                    f.set_replace_text(" ");
                                },
                                "a\tb" SJ_TI "t", "a b" SJ_TI "t", 1},
                    replace_row{"whole_lines",
                                [](c_find& f) {
                                    // The middle line abc contains ab but is not the whole line
                                    // ab, so it is kept.
                                    f.match_kind = k_find_whole_line;
                                    f.set_find_text("ab");
                                    f.set_replace_text("X");
                                },
                                "ab\r\nabc\r\nab", "X\r\nabc\r\nX", 2},
                    replace_row{"line_ends_width_fold",
                                [](c_find& f) {
                                    // Only the full-width ABC before the CRLF is replaced; the
                                    // final ABCx is not at a line end.
                                    f.match_kind = k_find_line_end;
                                    f.ignore_width = true;
                                    f.set_find_text("ABC");
                                    f.set_replace_text("!");
                                },
                                "x" SJ_ZA SJ_ZB SJ_ZC "\r\nABCx", "x!\r\nABCx", 1},
                    replace_row{"list_first_pair_wins",
                                [](c_find& f) {
                                    f.list_mode = true;
                                    f.add_pair(make_pair("A", "1"));
                                    f.add_pair(make_pair("AB", "2"));
                                },
                                "AB", "1B", 1},
                    replace_row{"list_each_pair_its_own",
                                [](c_find& f) {
                                    f.list_mode = true;
                                    f.add_pair(make_pair("a", "1"));
                                    f.add_pair(make_pair("b", "2"));
                                },
                                "abba", "1221", 4},
                    replace_row{"list_replace_box_for_all",
                                [](c_find& f) {
                                    f.list_mode = true;
                                    f.replace_each = false;
                                    f.set_replace_text("_");
                                    f.add_pair(make_pair("a", "1"));
                                    f.add_pair(make_pair("b", "2"));
                                },
                                "abc", "__c", 2},
                    replace_row{"list_anchors_per_pair",
                                [](c_find& f) {
                                    f.list_mode = true;
                                    f.add_pair(make_pair("a", "H", k_find_line_head));
                                    f.add_pair(make_pair("a", "T", k_find_line_end));
                                },
                                "aaa\r\na", "HaT\r\nH", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The same job and c_find run three times, and each run must use the c_find settings as they stand
// at that call.
TEST(find_replace_all, a_second_job_sees_changed_settings) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    c_find f;
    f.set_find_text("a");
    f.set_replace_text("1");
    const std::string text = "aAb";
    std::string out;
    std::int32_t count = 0;
    ASSERT_EQ(job.run_replace_all(text.data(), 3, &f, &out, &count), 0);
    EXPECT_EQ(temp_dir::read(out), "1Ab");
    f.ignore_case = true;
    ASSERT_EQ(job.run_replace_all(text.data(), 3, &f, &out, &count), 0);
    EXPECT_EQ(temp_dir::read(out), "11b");
    // Case folding is still on for the third run, but the new find text b matches only the b.
    f.set_find_text("b");
    ASSERT_EQ(job.run_replace_all(text.data(), 3, &f, &out, &count), 0);
    EXPECT_EQ(temp_dir::read(out), "aA1");
}

TEST(find_replace_all, without_a_find_text_the_job_fails) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    c_find f;
    std::string out;
    std::int32_t count = 0;
    // With no find text set, the job returns -3.
    EXPECT_EQ(job.run_replace_all("abc", 3, &f, &out, &count), -3);
}

// ---- the line of a position

struct line_row {
    const char* name;
    std::string text;
    std::int32_t position;
    // start is the line's first byte, and span is its length including its CRLF.
    std::int32_t start;
    std::int32_t span;
};
void PrintTo(const line_row& row, std::ostream* os) {
    *os << row.name;
}

class line_span : public testing::TestWithParam<line_row> {};

TEST_P(line_span, covers_the_line_with_its_crlf) {
    const line_row& row = GetParam();
    // Starts at -1 so an output that is never written shows up.
    std::int32_t start = -1, span = -1;
    ASSERT_EQ(find_line_span(row.text.data(), static_cast<std::int32_t>(row.text.size()),
                             row.position, start, span),
              0);
    EXPECT_EQ(start, row.start);
    EXPECT_EQ(span, row.span);
}

// A caret just after a final CRLF sits on an empty last line. An offset between cd and its CRLF
// belongs to that line. In broken_character_swallows_cr, the lead byte 0x81 takes the CR as its
// trail byte and leaves a lone LF, so the whole text is one 5-byte line. Empty text gives 0 and 0.
INSTANTIATE_TEST_SUITE_P(
    find, line_span,
    testing::Values(line_row{"caret_at_end_after_crlf", "ab\r\ncd\r\n", 8, 8, 0},
                    line_row{"middle_line", "ab\r\ncd\r\nef", 5, 4, 4},
                    line_row{"caret_at_line_start", "ab\r\ncd\r\nef", 4, 4, 4},
                    line_row{"caret_before_crlf", "ab\r\ncd\r\nef", 6, 4, 4},
                    line_row{"last_line_without_crlf", "ab\r\ncd", 6, 4, 2},
                    line_row{"first_line", "ab\r\ncd", 0, 0, 4},
                    line_row{"lf_alone_is_no_line_end", "ab\ncd", 4, 0, 5},
                    line_row{"broken_character_swallows_cr", "a\x81\r\nb", 5, 0, 5},
                    line_row{"empty_text", "", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the word list file

struct pair_fields {
    // Every field the list format stores for a pair, in file column order: find, replace, find
    // escape flag, replace escape flag, kind, case fold, width fold.
    std::string find, replace;
    bool find_escapes, replace_escapes;
    int kind;
    bool ignore_case, ignore_width;
    // The defaulted comparison lets EXPECT_EQ compare whole lists of pairs.
    bool operator==(const pair_fields&) const = default;
};

// Printer for failure messages; PrintToString shows control bytes in the texts in escaped form.
std::ostream& operator<<(std::ostream& os, const pair_fields& p) {
    return os << testing::PrintToString(p.find) << " -> " << testing::PrintToString(p.replace)
              << " esc " << p.find_escapes << p.replace_escapes << " kind " << p.kind << " fold "
              << p.ignore_case << p.ignore_width;
}

// Copies the pairs of f in list order so they can be compared with a row.
std::vector<pair_fields> pairs_of(const c_find& f) {
    std::vector<pair_fields> v;
    for (std::int32_t i = 0; i < f.pair_count(); ++i) {
        const c_finddata& d = *f.pair(i);
        v.push_back({d.find_text(), d.replace_text(), d.find_escapes, d.replace_escapes,
                     d.match_kind, d.ignore_case, d.ignore_width});
    }
    return v;
}

struct list_row {
    const char* name;
    std::string text;
    // result is the load's return code, and pairs are the pairs expected after the load.
    int result;
    std::vector<pair_fields> pairs;
};
void PrintTo(const list_row& row, std::ostream* os) {
    *os << row.name;
}

class list_file : public testing::TestWithParam<list_row> {};

TEST_P(list_file, reads_the_pairs) {
    const list_row& row = GetParam();
    temp_dir tmp;
    c_find f;
    // Starts at -1. A refused load must still set it to 0, because rows that expect no pairs
    // expect a count of 0.
    std::int32_t added = -1;
    EXPECT_EQ(f.load_list_file(tmp.write("list.txt", row.text).c_str(), &added), row.result);
    EXPECT_EQ(pairs_of(f), row.pairs);
    EXPECT_EQ(added, static_cast<std::int32_t>(row.pairs.size()));
    // The clipboard form is the same format.
    c_find g;
    // load_list_text reads the same text from memory and must give the same code and pairs.
    EXPECT_EQ(g.load_list_text(row.text), row.result);
    EXPECT_EQ(pairs_of(g), row.pairs);
}

// The header must stand alone on the first line, in any letter case; a trailing space makes it no
// header. LF and CRLF line ends both work. A field a line lacks keeps its default: both escape
// flags off, kind 3, both folds off. A value that is not taken, such as 2 or yes for a flag, 10
// for a fold, or 5 or 33 for the kind, also keeps the default, while 0, 1 and kind 2 are taken. A
// line with an empty find text is dropped. Quotes, spaces and a trailing backquote byte are kept
// byte for byte.
INSTANTIATE_TEST_SUITE_P(
    find, list_file,
    testing::Values(
        list_row{"no_header", "a\tb\r\n", k_list_no_header, {}},
        list_row{"empty_file", "", k_list_no_header, {}},
        list_row{"header_longer", "find-data-for-replace \r\na\tb\r\n", k_list_no_header, {}},
        list_row{"header_only", "find-data-for-replace\r\n", 0, {}},
        list_row{"header_any_case_lf_lines",
                 "FIND-Data-For-Replace\nab\tx\t1\t0\t0\t1\t0\n",
                 0,
                 {{"ab", "x", true, false, 0, true, false}}},
        list_row{"all_fields",
                 "find-data-for-replace\r\n`t\t`n\t1\t1\t2\t1\t1\r\n",
                 0,
                 {{"`t", "`n", true, true, 2, true, true}}},
        list_row{"missing_fields_keep_defaults",
                 "find-data-for-replace\r\nab\r\ncd\tx\r\n",
                 0,
                 {{"ab", "", false, false, 3, false, false},
                  {"cd", "x", false, false, 3, false, false}}},
        list_row{
            "odd_values_keep_defaults",
            "find-data-for-replace\r\nab\tx\t2\tyes\t5\t10\t\r\ncd\ty\t1\t1\t33\t0\t1\r\n",
            0,
            {{"ab", "x", false, false, 3, false, false}, {"cd", "y", true, true, 3, false, true}}},
        list_row{"empty_find_text_dropped",
                 "find-data-for-replace\r\n\tx\t0\t0\t3\t0\t0\r\nab\r\n",
                 0,
                 {{"ab", "", false, false, 3, false, false}}},
        list_row{"blank_lines_skipped",
                 "find-data-for-replace\r\n  \t \r\n\x81\x40\x81\x40\r\n\r\nab\r\n",
                 0,
                 {{"ab", "", false, false, 3, false, false}}},
        list_row{"quotes_kept",
                 "find-data-for-replace\r\n\"a b\"\t\"\"\r\n",
                 0,
                 {{"\"a b\"", "\"\"", false, false, 3, false, false}}},
        list_row{"extra_tab_makes_empty_field",
                 "find-data-for-replace\r\nab\t\tx\r\n",
                 0,
                 {{"ab", "", false, false, 3, false, false}}},
        list_row{"spaces_kept",
                 "find-data-for-replace\r\n a \t b \r\n",
                 0,
                 {{" a ", " b ", false, false, 3, false, false}}},
        list_row{"trail_byte_backquote_kept",
                 "find-data-for-replace\r\n" SJ_TI "\t" SJ_A_KATA "\r\n",
                 0,
                 {{SJ_TI, SJ_A_KATA, false, false, 3, false, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// load_list_file appends to the pairs already in f.
TEST(find_list_file, loading_appends_and_refusal_adds_nothing) {
    temp_dir tmp;
    c_find f;
    ASSERT_EQ(f.add_pair(make_pair("old", "1")), 0);
    const std::string list = tmp.write("l.txt", "find-data-for-replace\r\nnew\t2\r\n");
    std::int32_t added = 0;
    ASSERT_EQ(f.load_list_file(list.c_str(), &added), 0);
    ASSERT_EQ(f.load_list_file(list.c_str(), &added), 0);
    // added counts only the pairs from the latest load.
    EXPECT_EQ(added, 1);
    ASSERT_EQ(f.pair_count(), 3);
    EXPECT_EQ(f.pair(0)->find_text(), "old");
    EXPECT_EQ(f.pair(2)->find_text(), "new");
    // The one-argument form leaves out the count. Refusals for a missing header, an unreadable
    // file and an empty path return their codes and add no pairs.
    EXPECT_EQ(f.load_list_file(tmp.write("bad.txt", "new\t2\r\n").c_str()), k_list_no_header);
    EXPECT_EQ(f.load_list_file(tmp.file("missing.txt").c_str()), k_list_unreadable);
    EXPECT_EQ(f.load_list_file(""), k_list_bad_path);
    EXPECT_EQ(f.pair_count(), 3);
}

TEST(find_list_file, saves_byte_exact_and_reads_back_the_same_meaning) {
    temp_dir tmp;
    c_find f;
    f.add_pair(make_pair("ab", "x", k_find_line_head));
    // A find text with a raw tab and a replace text with a raw CRLF, both unescaped, which the
    // save must write in escape form.
    auto tabbed = make_pair("a\tb", "1\r\n2");
    tabbed->ignore_case = true;
    f.add_pair(std::move(tabbed));
    auto escaped = std::make_unique<c_finddata>();
    escaped->find_escapes = true;
    escaped->ignore_width = true;
    escaped->set_find_text("`t" SJ_TI "\"q\"");
    f.add_pair(std::move(escaped));
    const std::string path = tmp.file("out.txt");
    ASSERT_EQ(f.save_list_file(path.c_str()), 0);
    // Each line holds find, replace, the two escape flags, the kind and the two folds. a\tb is
    // saved as a`tb and 1\r\n2 as 1`n2, each with escape flag 1. The pair already in escape form
    // is written as it is with its flag, and its empty replace text leaves an empty field.
    EXPECT_EQ(temp_dir::read(path), "find-data-for-replace\r\n"
                                    "ab\tx\t0\t0\t1\t0\t0\r\n"
                                    "a`tb\t1`n2\t1\t1\t3\t1\t0\r\n"
                                    "`t" SJ_TI "\"q\"\t\t1\t0\t3\t0\t1\r\n");
    c_find g;
    ASSERT_EQ(g.load_list_file(path.c_str()), 0);
    ASSERT_EQ(g.pair_count(), 3);
    for (std::int32_t i = 0; i < 3; ++i) {
        // The read-back is compared by meaning: the processed search and replacement bytes and the
        // kind must equal the originals, although the stored texts now differ.
        EXPECT_EQ(g.pair(i)->search_bytes(), f.pair(i)->search_bytes()) << i;
        EXPECT_EQ(g.pair(i)->replacement_bytes(), f.pair(i)->replacement_bytes()) << i;
        EXPECT_EQ(g.pair(i)->match_kind, f.pair(i)->match_kind) << i;
    }

    std::string clip;
    // The indices are used in the order given; 7 names no pair.
    const std::int32_t selected[] = {2, 7, 0};
    ASSERT_EQ(f.list_text(selected, false, clip), 0);
    // This clipboard text uses LF line ends and follows the index order, 2 then 0, skipping 7.
    EXPECT_EQ(clip, "find-data-for-replace\n"
                    "`t" SJ_TI "\"q\"\t\t1\t0\t3\t0\t1\n"
                    "ab\tx\t0\t0\t1\t0\t0\n");
    const std::int32_t none[] = {5};
    // When no index names a pair, list_text returns 1.
    EXPECT_EQ(f.list_text(none, false, clip), 1);
}

TEST(find_list_file, refusals_leave_the_file_as_it_was) {
    temp_dir tmp;
    const std::string path = tmp.write("keep.txt", "old contents");
    c_find f;
    // Saving an empty list returns 1, and the file keeps its old contents.
    EXPECT_EQ(f.save_list_file(path.c_str()), 1) << "no pairs";
    f.add_pair(make_pair("a\nb", "x"));
    // A lone LF cannot be written in the list form, so the save is refused and the file keeps its
    // contents.
    EXPECT_EQ(f.save_list_file(path.c_str()), k_list_bad_text);
    EXPECT_EQ(temp_dir::read(path), "old contents");
    f.clear_list();
    f.add_pair(make_pair("a", "x"));
    // A path into a folder that does not exist gives k_list_unwritable, and a null path gives
    // k_list_bad_path.
    EXPECT_EQ(f.save_list_file(tmp.file("no/such/folder.txt").c_str()), k_list_unwritable);
    EXPECT_EQ(f.save_list_file(nullptr), k_list_bad_path);
}

TEST(find_list, pairs_need_a_find_text_and_can_be_removed) {
    c_find f;
    // add_pair refuses null with -1 and a pair with an empty find text with -3.
    EXPECT_EQ(f.add_pair(nullptr), -1);
    EXPECT_EQ(f.add_pair(make_pair("", "x")), -3);
    f.add_pair(make_pair("a", "1"));
    f.add_pair(make_pair("b", "2"));
    f.add_pair(make_pair("c", "3"));
    // Only indices 0 to 2 are valid here.
    EXPECT_EQ(f.remove_pair(3), -1);
    ASSERT_EQ(f.remove_pair(1), 0);
    ASSERT_EQ(f.pair_count(), 2);
    // Removing index 1 moves c down to index 1.
    EXPECT_EQ(f.pair(1)->find_text(), "c");
    // The index that replace all hands back follows the list as it is now.
    f.list_mode = true;
    const char* bytes = nullptr;
    std::int32_t n = 0;
    // replacement looks up pair 1 in the list as it stands now, so it returns c's replacement, 3.
    f.replacement(1, bytes, n);
    EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(n)), "3");
    // pair returns null for an index past the end.
    EXPECT_EQ(f.pair(2), nullptr);
}

// ---- histories and settings

class map_store : public t_find_settings_store {
  public:
    // In-memory settings store keyed by setting name.
    std::map<std::string, std::string> values;
    // A missing key leaves value as it was, which lets read_settings keep its defaults. std::stoi
    // throws on a non-numeric value.
    void read_int(const char* key, std::int32_t& value) override {
        if (auto it = values.find(key); it != values.end()) value = std::stoi(it->second);
    }
    void read_string(const char* key, std::string& value) override {
        if (auto it = values.find(key); it != values.end()) value = it->second;
    }
    // Writes always succeed and overwrite any earlier value for the key.
    int write_int(const char* key, std::int32_t value) override {
        values[key] = std::to_string(value);
        return 0;
    }
    int write_string(const char* key, std::string_view value) override {
        values[key] = std::string(value);
        return 0;
    }
};

// Copies a history's entries into strings from pointer and length, newest first. A null history
// gives an empty list.
std::vector<std::string> entries(const c_strings4x* h) {
    std::vector<std::string> v;
    for (std::int32_t i = 0; h && i < h->count(); ++i)
        v.emplace_back(h->entry(i), static_cast<std::size_t>(h->entry_length(i)));
    return v;
}

TEST(find_history, newest_first_bounded_and_moved_to_front) {
    c_find f;
    // No history object exists until the first entry is added.
    EXPECT_EQ(f.find_history(), nullptr);
    EXPECT_EQ(f.find_history_max(), 10);
    ASSERT_EQ(f.set_find_history_max(3), 0);
    // An empty entry is refused.
    EXPECT_EQ(f.add_find_history(""), -1);
    for (const char* t : {"a", "b", "c", "d"})
        ASSERT_EQ(f.add_find_history(t), 0);
    // With a limit of 3, the oldest entry, a, falls off.
    EXPECT_EQ(entries(f.find_history()), (std::vector<std::string>{"d", "c", "b"}));
    // Adding an entry that is already there moves it to the front instead of repeating it.
    ASSERT_EQ(f.add_find_history("b"), 0);
    EXPECT_EQ(entries(f.find_history()), (std::vector<std::string>{"b", "d", "c"}));
    // The first argument 0 names the find history. Moving c from index 2 to index 0 turns b d c
    // into c b d.
    ASSERT_EQ(f.move_history_entry(0, 2, 0), 0);
    EXPECT_EQ(entries(f.find_history()), (std::vector<std::string>{"c", "b", "d"}));
    EXPECT_EQ(f.move_history_entry(0, 3, 0), -1);
    // History 1 is the replace history, which has no entries yet.
    EXPECT_EQ(f.move_history_entry(1, 0, 0), -1) << "no replace history yet";
    // Lowering the limit drops the oldest entries at once.
    ASSERT_EQ(f.set_find_history_max(2), 0);
    EXPECT_EQ(entries(f.find_history()), (std::vector<std::string>{"c", "b"}));
    // A limit of 0 is refused, and the old limit stays.
    EXPECT_EQ(f.set_find_history_max(0), -1);
    EXPECT_EQ(f.find_history_max(), 2);
    EXPECT_EQ(f.replace_history(), nullptr) << "the histories are separate";
}

TEST(find_history, settings_round_trip_in_order) {
    map_store store;
    // Keys are the history name followed by Max, Count, or a two-digit index from 00. The empty
    // FindHist01 entry is skipped, so three entries remain and are renumbered when written.
    store.values = {{"FindHistMax", "3"},        {"FindHistCount", "4"}, {"FindHist00", "newest"},
                    {"FindHist01", ""},          {"FindHist02", "mid"},  {"FindHist03", "oldest"},
                    {"RepHistMax", "-5"},        {"RepHistCount", "1"},  {"RepHist00", "r"},
                    {"FindDataFile", "/x/w.txt"}};
    c_find f;
    // Set before reading so that, when the stored limit of -5 is refused, a current value of 20
    // remains.
    f.set_replace_history_max(20);
    f.read_settings(store);
    EXPECT_EQ(f.find_history_max(), 3);
    EXPECT_EQ(f.replace_history_max(), 20) << "a bad stored limit keeps the current one";
    EXPECT_EQ(entries(f.find_history()), (std::vector<std::string>{"newest", "mid", "oldest"}));
    EXPECT_EQ(entries(f.replace_history()), (std::vector<std::string>{"r"}));
    EXPECT_EQ(f.data_file, "/x/w.txt");

    map_store written;
    ASSERT_EQ(f.write_settings(written), 0);
    // Both limits are always written. Counts and entries are written only for a history that
    // exists, and FindDataFile only when data_file is non-empty.
    EXPECT_EQ(written.values, (std::map<std::string, std::string>{{"FindHistMax", "3"},
                                                                  {"RepHistMax", "20"},
                                                                  {"FindHistCount", "3"},
                                                                  {"FindHist00", "newest"},
                                                                  {"FindHist01", "mid"},
                                                                  {"FindHist02", "oldest"},
                                                                  {"RepHistCount", "1"},
                                                                  {"RepHist00", "r"},
                                                                  {"FindDataFile", "/x/w.txt"}}));
}

TEST(find_history, nothing_stored_keeps_defaults_and_writes_no_counts) {
    map_store store;
    c_find f;
    f.data_file = "default.txt";
    // With nothing stored, every value stays as it was: limit 10, no history, data_file unchanged.
    f.read_settings(store);
    EXPECT_EQ(f.find_history_max(), 10);
    EXPECT_EQ(f.find_history(), nullptr);
    EXPECT_EQ(f.data_file, "default.txt");
    map_store written;
    // Cleared so the write shows that an empty data_file leaves out FindDataFile.
    f.data_file.clear();
    ASSERT_EQ(f.write_settings(written), 0);
    EXPECT_EQ(written.values,
              (std::map<std::string, std::string>{{"FindHistMax", "10"}, {"RepHistMax", "10"}}));
}

} // namespace
