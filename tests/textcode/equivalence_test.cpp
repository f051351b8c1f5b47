/*
 * Tests the equivalence table in the equiv namespace and the functions built on it, all working on
 * Shift-JIS units. Each group in g_groups holds up to four forms of one character and a category.
 * Variant 0 is the half-width form, 1 the half-width capital, 2 the full-width form, and 3 a
 * full-width partner such as the capital, the hiragana or the left quote. lookup maps a 16-bit
 * unit code to its group and variant. equivalent decides whether two units match under the case
 * and width options. The compare and match functions apply that unit by unit to byte strings, and
 * convert_unit turns a unit into its full or half form.
 */
#include "textcode/equivalence.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

using namespace equiv;

namespace {

// Turns a row name into the name gtest shows for the test.
std::string param_name(const char* name) {
    return name;
}

// ---- the table ------------------------------------------------------------

TEST(equivalence_table, groups_per_category) {
    // 159 groups in total; the per-category counts 32, 6, 10, 26, 84 and 1, indexed by category
    // value, add up to it.
    ASSERT_EQ(g_groups.size(), 159u);
    std::array<int, k_category_count> sizes{};
    for (const t_group& g : g_groups) {
        ASSERT_LT(g.category, k_category_count);
        ++sizes[g.category];
    }
    EXPECT_EQ(sizes, (std::array<int, k_category_count>{32, 6, 10, 26, 84, 1}));
}

TEST(equivalence_table, only_the_listed_codes_have_a_group) {
    // 32 symbols × 2 + “, 6 kana symbols × 2, 10 digits × 2, 26 letters × 4,
    // 84 katakana + 83 hiragana + 81 half-width forms, 2 spaces.
    int with_group = 0;
    // Every 16-bit code is looked up, one-byte and two-byte codes alike. The expected total of 451
    // is the sum given in the comment above.
    for (unsigned code = 0; code < 65536; ++code)
        with_group += lookup(static_cast<std::uint16_t>(code)).found();
    EXPECT_EQ(with_group, 65 + 12 + 20 + 104 + 248 + 2);

    // Codes that must stay outside the table: control and line-end bytes, the edges of the
    // one-byte ranges, a lone voicing mark 0xDE and 0xDF, the neighbours of the stored kana
    // ranges, kanji, and voiced pairs that have no group, such as 0xB6DF.
    for (unsigned code : {0x00u,   0x09u,   0x0Au,   0x0Du,   0x7Fu,
                          0x80u,   0xA0u,   0xDEu,   0xDFu,   0xFFu,
                          0x837Fu, 0x8395u, 0x8396u, 0x829Eu, 0x82F2u,
                          0x889Fu, 0x8ABFu, 0x8160u, 0x817Du, 0x8340u + 0x100u,
                          0xB6DFu, 0xA6DEu})
        EXPECT_FALSE(lookup(static_cast<std::uint16_t>(code)).found()) << std::hex << code;
}

TEST(equivalence_table, every_stored_form_looks_up_to_its_own_place) {
    // Each stored form must look up to exactly its own group and variant, so no code is stored
    // twice. Codes above 0xFF have length 2, so a voiced half-width pair such as 0xB6DE counts as
    // two bytes.
    for (int g = 0; g < k_group_count; ++g) {
        const t_group& grp = g_groups[static_cast<std::size_t>(g)];
        EXPECT_NE(grp.length[k_variant_full], 0) << "group " << g << " has no full-width form";
        for (int v = 0; v < 4; ++v) {
            if (grp.length[v] == 0) continue;
            const t_lookup l = lookup(grp.code[v]);
            EXPECT_EQ(l.group, g);
            EXPECT_EQ(l.variant, v);
            EXPECT_EQ(grp.length[v], grp.code[v] > 0xFF ? 2 : 1);
        }
    }
}

struct group_case {
    const char* name;
    int category;
    std::array<unsigned, 4> forms; // variants 0-3, 0 = none
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const group_case& c, std::ostream* os) {
    *os << c.name;
}

class group_rows : public ::testing::TestWithParam<group_case> {};

// All listed forms must look up to the same group, and that group must hold exactly these forms. A
// 0 in the row means the group has no form in that position.
TEST_P(group_rows, forms_share_one_group) {
    const group_case& c = GetParam();
    int group = -1;
    for (int v = 0; v < 4; ++v) {
        if (c.forms[v] == 0) continue;
        const t_lookup l = lookup(static_cast<std::uint16_t>(c.forms[v]));
        ASSERT_TRUE(l.found()) << "variant " << v;
        EXPECT_EQ(l.variant, v);
        // The first form found fixes the group that the others are checked against.
        if (group < 0) group = l.group;
        EXPECT_EQ(l.group, group) << "variant " << v;
    }
    ASSERT_GE(group, 0);
    const t_group& g = g_groups[static_cast<std::size_t>(group)];
    // The category comes from the group itself, not from the form that was looked up.
    EXPECT_EQ(g.category, c.category);
    for (int v = 0; v < 4; ++v) {
        EXPECT_EQ(g.code[v], c.forms[v]) << "variant " << v;
        EXPECT_EQ(g.length[v] == 0, c.forms[v] == 0) << "variant " << v;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(equivalence_table, group_rows, ::testing::Values(
    group_case{"space", cat_space, {0x20, 0, 0x8140, 0}},
    group_case{"exclamation", cat_symbol, {0x21, 0, 0x8149, 0}},
    group_case{"double_quote", cat_symbol, {0x22, 0, 0x8168, 0x8167}},
    group_case{"hash", cat_symbol, {0x23, 0, 0x8194, 0}},
    group_case{"dollar", cat_symbol, {0x24, 0, 0x8190, 0}},
    group_case{"percent", cat_symbol, {0x25, 0, 0x8193, 0}},
    group_case{"ampersand", cat_symbol, {0x26, 0, 0x8195, 0}},
    group_case{"apostrophe", cat_symbol, {0x27, 0, 0x8166, 0}},
    group_case{"open_paren", cat_symbol, {0x28, 0, 0x8169, 0}},
    group_case{"close_paren", cat_symbol, {0x29, 0, 0x816A, 0}},
    group_case{"asterisk", cat_symbol, {0x2A, 0, 0x8196, 0}},
    group_case{"plus", cat_symbol, {0x2B, 0, 0x817B, 0}},
    group_case{"comma", cat_symbol, {0x2C, 0, 0x8143, 0}},
    group_case{"minus", cat_symbol, {0x2D, 0, 0x817C, 0}},
    group_case{"period", cat_symbol, {0x2E, 0, 0x8144, 0}},
    group_case{"slash", cat_symbol, {0x2F, 0, 0x815E, 0}},
    group_case{"colon", cat_symbol, {0x3A, 0, 0x8146, 0}},
    group_case{"semicolon", cat_symbol, {0x3B, 0, 0x8147, 0}},
    group_case{"less", cat_symbol, {0x3C, 0, 0x8183, 0}},
    group_case{"equals", cat_symbol, {0x3D, 0, 0x8181, 0}},
    group_case{"greater", cat_symbol, {0x3E, 0, 0x8184, 0}},
    group_case{"question", cat_symbol, {0x3F, 0, 0x8148, 0}},
    group_case{"at", cat_symbol, {0x40, 0, 0x8197, 0}},
    group_case{"open_bracket", cat_symbol, {0x5B, 0, 0x816D, 0}},
    group_case{"backslash_yen", cat_symbol, {0x5C, 0, 0x818F, 0}},
    group_case{"close_bracket", cat_symbol, {0x5D, 0, 0x816E, 0}},
    group_case{"caret", cat_symbol, {0x5E, 0, 0x814F, 0}},
    group_case{"underscore", cat_symbol, {0x5F, 0, 0x8151, 0}},
    group_case{"backquote", cat_symbol, {0x60, 0, 0x8165, 0}},
    group_case{"open_brace", cat_symbol, {0x7B, 0, 0x816F, 0}},
    group_case{"bar", cat_symbol, {0x7C, 0, 0x8162, 0}},
    group_case{"close_brace", cat_symbol, {0x7D, 0, 0x8170, 0}},
    group_case{"tilde_overline", cat_symbol, {0x7E, 0, 0x8150, 0}},
    group_case{"kuten", cat_kana_symbol, {0xA1, 0, 0x8142, 0}},
    group_case{"open_corner", cat_kana_symbol, {0xA2, 0, 0x8175, 0}},
    group_case{"close_corner", cat_kana_symbol, {0xA3, 0, 0x8176, 0}},
    group_case{"touten", cat_kana_symbol, {0xA4, 0, 0x8141, 0}},
    group_case{"middle_dot", cat_kana_symbol, {0xA5, 0, 0x8145, 0}},
    group_case{"long_vowel", cat_kana_symbol, {0xB0, 0, 0x815B, 0}},
    group_case{"digit_0", cat_digit, {0x30, 0, 0x824F, 0}},
    group_case{"digit_9", cat_digit, {0x39, 0, 0x8258, 0}},
    group_case{"letter_a", cat_letter, {0x61, 0x41, 0x8281, 0x8260}},
    group_case{"letter_z", cat_letter, {0x7A, 0x5A, 0x829A, 0x8279}},
    group_case{"kana_small_a", cat_kana, {0xA7, 0, 0x8340, 0x829F}},
    group_case{"kana_a", cat_kana, {0xB1, 0, 0x8341, 0x82A0}},
    group_case{"kana_ga", cat_kana, {0xB6DE, 0, 0x834B, 0x82AA}},
    group_case{"kana_pa", cat_kana, {0xCADF, 0, 0x8370, 0x82CF}},
    group_case{"kana_small_tsu", cat_kana, {0xAF, 0, 0x8362, 0x82C1}},
    group_case{"kana_mi_before_gap", cat_kana, {0xD0, 0, 0x837E, 0x82DD}},
    group_case{"kana_mu_after_gap", cat_kana, {0xD1, 0, 0x8380, 0x82DE}},
    group_case{"kana_small_wa", cat_kana, {0, 0, 0x838E, 0x82EC}},
    group_case{"kana_wi", cat_kana, {0, 0, 0x8390, 0x82EE}},
    group_case{"kana_we", cat_kana, {0, 0, 0x8391, 0x82EF}},
    group_case{"kana_wo", cat_kana, {0xA6, 0, 0x8392, 0x82F0}},
    group_case{"kana_n", cat_kana, {0xDD, 0, 0x8393, 0x82F1}},
    group_case{"kana_vu", cat_kana, {0xB3DE, 0, 0x8394, 0}}),
    [](const auto& info) { return param_name(info.param.name); });
// clang-format on

// ---- equivalence of two units ---------------------------------------------

struct equiv_case {
    const char* name;
    unsigned a, b;
    // Expected results under no option, ignore case, ignore width, and both.
    bool plain, by_case, by_width, by_both;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const equiv_case& c, std::ostream* os) {
    *os << c.name;
}

class equivalent_rows : public ::testing::TestWithParam<equiv_case> {};

// o runs from 0 to 3, with bit 0 ignoring case and bit 1 ignoring width, which gives the column
// order none, case, width, both. Each pair is also tried swapped, so equivalent must be symmetric.
TEST_P(equivalent_rows, under_each_option_pair) {
    const equiv_case& c = GetParam();
    const auto a = static_cast<std::uint16_t>(c.a);
    const auto b = static_cast<std::uint16_t>(c.b);
    // Case links variants 0 and 1, and 2 and 3, so it joins capitals and small letters, katakana
    // and hiragana, and the two full-width quotes. Width links 0 with 2 and 1 with 3. Pairs that
    // differ in both, such as "a" and Ａ or ｱ and あ, need both options. Codes with no group, like
    // kanji, equal only themselves.
    const bool expect[4] = {c.plain, c.by_case, c.by_width, c.by_both};
    for (int o = 0; o < 4; ++o) {
        const bool ic = (o & 1) != 0;
        const bool iw = (o & 2) != 0;
        EXPECT_EQ(equivalent(a, b, ic, iw), expect[o]) << "case " << ic << " width " << iw;
        EXPECT_EQ(equivalent(b, a, ic, iw), expect[o]) << "swapped, case " << ic << " width " << iw;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(equivalence, equivalent_rows, ::testing::Values(
    //                                         none   case   width  both
    equiv_case{"same_kanji", 0x8ABF, 0x8ABF,    true,  true,  true,  true},
    equiv_case{"other_kanji", 0x8ABF, 0x8E9A,   false, false, false, false},
    equiv_case{"upper_lower", 0x41, 0x61,       false, true,  false, true},
    equiv_case{"half_full_lower", 0x61, 0x8281, false, false, true,  true},
    equiv_case{"half_full_upper", 0x41, 0x8260, false, false, true,  true},
    equiv_case{"lower_full_upper", 0x61, 0x8260, false, false, false, true},
    equiv_case{"katakana_hiragana", 0x8341, 0x82A0, false, true, false, true},
    equiv_case{"half_kana_full_kana", 0xB1, 0x8341, false, false, true, true},
    equiv_case{"half_kana_hiragana", 0xB1, 0x82A0, false, false, false, true},
    equiv_case{"voiced_half_full", 0xB6DE, 0x834B, false, false, true, true},
    equiv_case{"voiced_half_hiragana", 0xB6DE, 0x82AA, false, false, false, true},
    equiv_case{"plain_half_voiced_full", 0xB6, 0x834B, false, false, false, false},
    equiv_case{"vu_half_full", 0xB3DE, 0x8394, false, false, true, true},
    equiv_case{"vu_and_u", 0x8394, 0x8345,      false, false, false, false},
    equiv_case{"right_left_quote", 0x8168, 0x8167, false, true, false, true},
    equiv_case{"quote_right_quote", 0x22, 0x8168, false, false, true, true},
    equiv_case{"quote_left_quote", 0x22, 0x8167, false, false, false, true},
    equiv_case{"space_full_space", 0x20, 0x8140, false, false, true, true},
    equiv_case{"digit_one", 0x31, 0x8250,       false, false, true,  true},
    equiv_case{"long_vowel", 0xB0, 0x815B,      false, false, true,  true},
    equiv_case{"tilde_overline", 0x7E, 0x8150,  false, false, true,  true},
    equiv_case{"tilde_wave_dash", 0x7E, 0x8160, false, false, false, false},
    equiv_case{"other_letters", 0x41, 0x62,     false, false, false, false},
    equiv_case{"letter_and_kanji", 0x61, 0x8ABF, false, false, false, false},
    equiv_case{"no_group_same", 0x837F, 0x837F, true,  true,  true,  true}),
    [](const auto& info) { return param_name(info.param.name); });
// clang-format on

// ---- compare prefix / whole / to the shorter end --------------------------

struct compare_case {
    const char* name;
    std::string pattern, text;
    bool multibyte, ic, iw;
    // Whether compare_prefix succeeds.
    bool prefix;
    int pattern_used, text_used; // of compare_prefix, when it succeeds
    // Expected results of compare_whole and compare_to_shorter_end.
    bool whole, shorter;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const compare_case& c, std::ostream* os) {
    *os << c.name;
}

class compare_rows : public ::testing::TestWithParam<compare_case> {};

// Exact-size copies, so that a read past either end is caught.
std::unique_ptr<char[]> exact_copy(const std::string& s) {
    // An empty string still gets a one-byte block, and it is passed with length 0.
    auto p = std::make_unique<char[]>(s.size() + (s.empty() ? 1 : 0));
    std::memcpy(p.get(), s.data(), s.size());
    return p;
}

TEST_P(compare_rows, prefix_whole_and_shorter_end) {
    const compare_case& c = GetParam();
    const auto p = exact_copy(c.pattern);
    const auto t = exact_copy(c.text);
    const auto pn = static_cast<std::int32_t>(c.pattern.size());
    const auto tn = static_cast<std::int32_t>(c.text.size());
    // Reports how many pattern and text bytes compare_prefix consumed; it is read only on success.
    t_used used;
    // compare_prefix needs the whole pattern to match the start of the text. compare_whole needs
    // both sides used up. compare_to_shorter_end stops at the end of the shorter side, which is
    // why "abcd" against "abc" passes only that one.
    EXPECT_EQ(compare_prefix(p.get(), pn, t.get(), tn, c.multibyte, c.ic, c.iw, &used), c.prefix);
    if (c.prefix) {
        EXPECT_EQ(used.pattern, c.pattern_used);
        EXPECT_EQ(used.text, c.text_used);
    }
    // With multibyte on, a lead byte is read with the byte after it. So "\x83\x41" and "\x83\x61"
    // are two different kanji and never fold, while with it off the bytes are compared one by one
    // and 0x41 folds to 0x61 under case. A lone "\x83" fails with it on, but matches one byte with
    // it off.
    EXPECT_EQ(compare_whole(p.get(), pn, t.get(), tn, c.multibyte, c.ic, c.iw), c.whole);
    EXPECT_EQ(compare_to_shorter_end(p.get(), pn, t.get(), tn, c.multibyte, c.ic, c.iw), c.shorter);
}

// ＡＢＣ is 6 bytes against 3 for "ABC", which shows in the used counts: a half-width pattern against
// full-width text uses 3 and 6.
const std::string k_ABC_full = "\x82\x60\x82\x61\x82\x62"; // ＡＢＣ
const std::string k_aiu_hira = "\x82\xA0\x82\xA2\x82\xA4"; // あいう
const std::string k_aiu_kata = "\x83\x41\x83\x43\x83\x45"; // アイウ

// clang-format off
INSTANTIATE_TEST_SUITE_P(equivalence, compare_rows, ::testing::Values(
    //                                                     mb    case   width  prefix  used   whole  shorter
    compare_case{"equal", "abc", "abc",                     true, false, false, true,  3, 3, true,  true},
    compare_case{"pattern_shorter", "abc", "abcd",          true, false, false, true,  3, 3, false, true},
    compare_case{"text_shorter", "abcd", "abc",             true, false, false, false, 0, 0, false, true},
    compare_case{"differs_in_the_middle", "aXc", "abc",     true, true,  true,  false, 0, 0, false, false},
    compare_case{"half_pattern_full_text", "ABC", k_ABC_full, true, false, true, true, 3, 6, true,  true},
    compare_case{"full_pattern_half_text", k_ABC_full, "ABC", true, false, true, true, 6, 3, true,  true},
    compare_case{"width_needs_option", "ABC", k_ABC_full,   true, true,  false, false, 0, 0, false, false},
    compare_case{"lower_to_full_upper_case_only", "abc", k_ABC_full, true, true, false, false, 0, 0, false, false},
    compare_case{"lower_to_full_upper_both", "abc", k_ABC_full, true, true, true, true, 3, 6, true, true},
    compare_case{"hiragana_katakana_case", k_aiu_hira, k_aiu_kata, true, true, false, true, 6, 6, true, true},
    compare_case{"voiced_half_full", "\xB6\xDE", "\x83\x4B", true, false, true, true, 2, 2, true,  true},
    compare_case{"plain_kana_vs_voiced", "\xB6", "\xB6\xDE", true, true, true, false, 0, 0, false, false},
    compare_case{"trail_bytes_mode_off", "\x83\x41", "\x83\x61", false, true, false, true, 2, 2, true, true},
    compare_case{"trail_bytes_mode_on", "\x83\x41", "\x83\x61", true, true, true, false, 0, 0, false, false},
    compare_case{"lone_lead_mode_on", "\x83", "\x83\x41",   true, false, false, false, 0, 0, false, false},
    compare_case{"lone_lead_mode_off", "\x83", "\x83\x41",  false, false, false, true, 1, 1, false, true},
    compare_case{"empty_pattern", "", "abc",                true, false, false, true,  0, 0, false, true},
    compare_case{"both_empty", "", "",                      true, false, false, true,  0, 0, true,  true},
    compare_case{"kanji_byte_for_byte", "\x8A\xBF", "\x8A\xBF", true, false, false, true, 2, 2, true, true},
    compare_case{"kanji_never_folded", "\x8A\xBF", "\x8E\x9A", true, true, true, false, 0, 0, false, false}),
    [](const auto& info) { return param_name(info.param.name); });
// clang-format on

// ---- the four match kinds -------------------------------------------------

struct match_case {
    const char* name;
    int kind;
    std::string pattern, text;
    bool multibyte, ic, iw;
    // The offset in the text where the match starts, or a negative code.
    int result;
    int text_used; // when result >= 0
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const match_case& c, std::ostream* os) {
    *os << c.name;
}

class match_rows : public ::testing::TestWithParam<match_case> {};

// result is the text offset of the match or a negative code. used is the number of text bytes the
// match covers, checked only when a match is found.
TEST_P(match_rows, offset_or_code) {
    const match_case& c = GetParam();
    const auto p = exact_copy(c.pattern);
    const auto t = exact_copy(c.text);
    std::int32_t used = -1;
    // match_equals needs equal byte lengths and gives -2 otherwise, even for "A" against Ａ with
    // width ignored. match_starts_with gives -2 when the text is shorter in bytes. match_contains
    // has no length code, so ＡＢＣ against "ABC" gives -99.
    EXPECT_EQ(match(c.kind, p.get(), static_cast<std::int32_t>(c.pattern.size()), t.get(),
                    static_cast<std::int32_t>(c.text.size()), c.multibyte, c.ic, c.iw, &used),
              c.result);
    // match_ends_with starts at the text byte the pattern's length back from the end. "Ａ" (2
    // bytes) against "xAB" starts at offset 1, where "A" matches but "B" is left over, giving -99.
    // "ABC" against "xＡＢＣ" starts at offset 4, the second byte of Ｂ, giving -3.
    if (c.result >= 0) {
        // With multibyte on, contains matches only at unit starts. "A" is not found inside
        // "\x83\x41", and "\x8A\xBF" is not found in "\x88\x8A\xBF" because 0x88 takes 0x8A as its
        // trail; with multibyte off, both are found at offset 1. Voiced half-width pairs stay one
        // unit either way, so "\xDE" is not found in "\xB6\xDE".
        EXPECT_EQ(used, c.text_used);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(equivalence, match_rows, ::testing::Values(
    //                                                                      mb    case   width  result used
    match_case{"equals", match_equals, "abc", "abc",                        true, false, false, 0,  3},
    match_case{"equals_other", match_equals, "abc", "abd",                  true, true,  true,  -99, 0},
    match_case{"equals_case", match_equals, "abc", "ABC",                   true, true,  false, 0,  3},
    match_case{"equals_kana_case", match_equals, k_aiu_hira, k_aiu_kata,    true, true,  false, 0,  6},
    match_case{"equals_byte_lengths_differ", match_equals, "A", "\x82\x60", true, false, true,  -2, 0},
    match_case{"equals_longer_text", match_equals, "ab", "abc",             true, false, false, -2, 0},
    match_case{"starts", match_starts_with, "ABC", k_ABC_full + "def",     true, false, true,  0,  6},
    match_case{"starts_text_shorter", match_starts_with, "abcd", "abc",     true, false, false, -2, 0},
    match_case{"starts_mismatch", match_starts_with, "abd", "abc",          true, false, false, -99, 0},
    match_case{"starts_half_kana_hiragana_case_only", match_starts_with, "\xB1", "\x82\xA0", true, true, false, -99, 0},
    match_case{"starts_half_kana_hiragana_both", match_starts_with, "\xB1", "\x82\xA0", true, true, true, 0, 2},
    match_case{"ends", match_ends_with, "bc", "abc",                        true, false, false, 1,  2},
    match_case{"ends_after_full_width", match_ends_with, "ABC", k_ABC_full + "abc", true, true, false, 6, 3},
    match_case{"ends_inside_full_width", match_ends_with, "ABC", "x" + k_ABC_full, true, false, true, -3, 0},
    match_case{"ends_inside_voiced_kana", match_ends_with, "\xB6", "x\xB6\xDE", true, false, false, -3, 0},
    match_case{"ends_inside_kanji", match_ends_with, "a", "\x83\x61",      true, false, false, -3, 0},
    match_case{"ends_trail_byte_mode_off", match_ends_with, "a", "\x83\x61", false, false, false, 1, 1},
    match_case{"ends_tail_not_used_up", match_ends_with, "\x82\x60", "xAB", true, false, true, -99, 0},
    match_case{"ends_text_shorter", match_ends_with, "abc", "bc",           true, false, false, -2, 0},
    match_case{"contains_half_in_full", match_contains, "ABC", k_ABC_full,  true, false, true,  0,  6},
    match_case{"contains_at_offset", match_contains, "ABC", "x" + k_ABC_full + "y", true, false, true, 1, 6},
    match_case{"contains_lower_needs_case", match_contains, "abc", k_ABC_full, true, false, true, -99, 0},
    match_case{"contains_lower_with_both", match_contains, "abc", k_ABC_full, true, true, true, 0, 6},
    match_case{"contains_full_in_shorter_half", match_contains, k_ABC_full, "ABC", true, true, true, -99, 0},
    match_case{"contains_text_ends_inside_pattern", match_contains, "AB", "xx\x82\x60", true, false, true, -99, 0},
    match_case{"contains_first_of_two", match_contains, "ab", "xabab",     true, false, false, 1,  2},
    match_case{"contains_whole_text", match_contains, "abc", "abc",        true, false, false, 0,  3},
    match_case{"contains_full_space", match_contains, " ", "a\x81\x40" "b", true, false, true, 1, 2},
    match_case{"contains_not_on_trail_byte", match_contains, "A", "\x83\x41", true, true, true, -99, 0},
    match_case{"contains_trail_byte_mode_off", match_contains, "A", "\x83\x41", false, false, false, 1, 1},
    match_case{"contains_kanji_across_units", match_contains, "\x8A\xBF", "\x88\x8A\xBF", true, false, false, -99, 0},
    match_case{"contains_kanji_bytes_mode_off", match_contains, "\x8A\xBF", "\x88\x8A\xBF", false, false, false, 1, 2},
    match_case{"contains_kanji", match_contains, "\x8E\x9A", "\x8A\xBF\x8E\x9A", true, true, true, 2, 2},
    match_case{"contains_plain_kana_not_in_voiced", match_contains, "\xB6", "\xB6\xDE", true, true, true, -99, 0},
    match_case{"contains_mark_not_in_voiced", match_contains, "\xDE", "\xB6\xDE", false, false, false, -99, 0},
    match_case{"contains_voiced_half_in_full", match_contains, "\xB6\xDE", "x\x83\x4B", false, false, true, -99, 0},
    match_case{"contains_voiced_half_in_full_mb", match_contains, "\xB6\xDE", "x\x83\x4B", true, false, true, 1, 2}),
    [](const auto& info) { return param_name(info.param.name); });
// clang-format on

TEST(equivalence, match_argument_codes) {
    const char p[] = "ab";
    const char t[] = "xab";
    // A null pattern or text gives k_match_missing before the kind is checked, as kind 7 with a
    // null pattern shows.
    EXPECT_EQ(match(match_contains, nullptr, 2, t, 3, true, false, false), k_match_missing);
    EXPECT_EQ(match(match_contains, p, 2, nullptr, 3, true, false, false), k_match_missing);
    EXPECT_EQ(match(7, nullptr, 2, t, 3, true, false, false), k_match_missing);
    // Kinds outside the four match kinds give k_match_bad_kind.
    EXPECT_EQ(match(4, p, 2, t, 3, true, false, false), k_match_bad_kind);
    EXPECT_EQ(match(-1, p, 2, t, 3, true, false, false), k_match_bad_kind);
    // A zero or negative length for either side gives k_match_empty.
    EXPECT_EQ(match(match_equals, p, 0, t, 3, true, false, false), k_match_empty);
    EXPECT_EQ(match(match_contains, p, 2, t, 0, true, false, false), k_match_empty);
    EXPECT_EQ(match(match_contains, p, 2, t, -5, true, false, false), k_match_empty);
    // The code values themselves are pinned as numbers too.
    EXPECT_EQ(k_match_missing, -91);
    EXPECT_EQ(k_match_bad_kind, -92);
    EXPECT_EQ(k_match_empty, -1);
    EXPECT_EQ(k_match_length, -2);
    EXPECT_EQ(k_match_boundary, -3);
    EXPECT_EQ(k_match_none, -99);
    // Called without the used argument, a found match still returns its offset, 1 here.
    EXPECT_EQ(match(match_contains, p, 2, t, 3, true, false, false), 1);
}

// ---- unit conversion ------------------------------------------------------

struct convert_case {
    const char* name;
    unsigned code;
    // to_full or to_half; one row passes 2 to test the refusal.
    int direction;
    // A bit mask in which bit c enables category c.
    unsigned categories;
    int result;
    std::string bytes; // when result is 0
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const convert_case& c, std::ostream* os) {
    *os << c.name;
}

class convert_rows : public ::testing::TestWithParam<convert_case> {};

// convert_unit returns 0 with the bytes of the target form, or a refusal code: no group, category
// switched off, or a direction that is neither to_full nor to_half.
TEST_P(convert_rows, form_or_refusal) {
    const convert_case& c = GetParam();
    t_unit_bytes out;
    ASSERT_EQ(convert_unit(static_cast<std::uint16_t>(c.code), c.direction, c.categories, out),
              c.result);
    // A unit already in the target width comes back unchanged with result 0, such as hiragana to
    // full or "a" to half. Full forms with no half form in their group, such as small wa, also
    // stay. To half, hiragana and katakana both give the half-width kana, and both full-width
    // quotes give the ASCII quote.
    if (c.result == 0) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.bytes),
                              static_cast<std::size_t>(out.length)),
                  c.bytes);
    }
}

constexpr unsigned k_all = k_all_categories;
// Builds the mask bit for one category, so a mask can switch off a single category, as in k_all &
// ~bit(cat_symbol).
constexpr unsigned bit(e_category c) {
    return 1u << c;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(equivalence, convert_rows, ::testing::Values(
    convert_case{"lower_to_full", 0x61, to_full, k_all, 0, "\x82\x81"},
    convert_case{"upper_to_full", 0x41, to_full, k_all, 0, "\x82\x60"},
    convert_case{"digit_to_full", 0x31, to_full, k_all, 0, "\x82\x50"},
    convert_case{"half_kana_to_full", 0xB1, to_full, k_all, 0, "\x83\x41"},
    convert_case{"voiced_half_to_full", 0xB6DE, to_full, k_all, 0, "\x83\x4B"},
    convert_case{"semivoiced_half_to_full", 0xCADF, to_full, k_all, 0, "\x83\x70"},
    convert_case{"vu_half_to_full", 0xB3DE, to_full, k_all, 0, "\x83\x94"},
    convert_case{"space_to_full", 0x20, to_full, k_all, 0, "\x81\x40"},
    convert_case{"quote_to_full", 0x22, to_full, k_all, 0, "\x81\x68"},
    convert_case{"tilde_to_full", 0x7E, to_full, k_all, 0, "\x81\x50"},
    convert_case{"backslash_to_full", 0x5C, to_full, k_all, 0, "\x81\x8F"},
    convert_case{"long_vowel_to_full", 0xB0, to_full, k_all, 0, "\x81\x5B"},
    convert_case{"hiragana_stays_full", 0x82A0, to_full, k_all, 0, "\x82\xA0"},
    convert_case{"left_quote_stays_full", 0x8167, to_full, k_all, 0, "\x81\x67"},
    convert_case{"full_lower_to_half", 0x8281, to_half, k_all, 0, "a"},
    convert_case{"full_upper_to_half", 0x8260, to_half, k_all, 0, "A"},
    convert_case{"full_digit_to_half", 0x8250, to_half, k_all, 0, "1"},
    convert_case{"katakana_to_half", 0x8341, to_half, k_all, 0, "\xB1"},
    convert_case{"hiragana_to_half", 0x82A0, to_half, k_all, 0, "\xB1"},
    convert_case{"voiced_katakana_to_half", 0x834B, to_half, k_all, 0, "\xB6\xDE"},
    convert_case{"voiced_hiragana_to_half", 0x82AA, to_half, k_all, 0, "\xB6\xDE"},
    convert_case{"vu_to_half", 0x8394, to_half, k_all, 0, "\xB3\xDE"},
    convert_case{"left_quote_to_half", 0x8167, to_half, k_all, 0, "\x22"},
    convert_case{"right_quote_to_half", 0x8168, to_half, k_all, 0, "\x22"},
    convert_case{"full_space_to_half", 0x8140, to_half, k_all, 0, " "},
    convert_case{"kuten_to_half", 0x8142, to_half, k_all, 0, "\xA1"},
    convert_case{"small_wa_hiragana_stays", 0x82EC, to_half, k_all, 0, "\x82\xEC"},
    convert_case{"small_wa_katakana_stays", 0x838E, to_half, k_all, 0, "\x83\x8E"},
    convert_case{"wi_hiragana_stays", 0x82EE, to_half, k_all, 0, "\x82\xEE"},
    convert_case{"lower_stays_half", 0x61, to_half, k_all, 0, "a"},
    convert_case{"kanji_refused", 0x8ABF, to_half, k_all, k_convert_no_group, ""},
    convert_case{"line_end_refused", 0x0D, to_full, k_all, k_convert_no_group, ""},
    convert_case{"gap_code_refused", 0x837F, to_half, k_all, k_convert_no_group, ""},
    convert_case{"only_digits_digit", 0x31, to_full, bit(cat_digit), 0, "\x82\x50"},
    convert_case{"only_digits_letter", 0x61, to_full, bit(cat_digit), k_convert_disabled, ""},
    convert_case{"only_digits_space", 0x20, to_full, bit(cat_digit), k_convert_disabled, ""},
    convert_case{"only_digits_kana", 0xB1, to_full, bit(cat_digit), k_convert_disabled, ""},
    convert_case{"kana_symbols_off", 0x815B, to_half, k_all & ~bit(cat_kana_symbol), k_convert_disabled, ""},
    convert_case{"kana_symbols_off_kana_on", 0x8341, to_half, k_all & ~bit(cat_kana_symbol), 0, "\xB1"},
    convert_case{"symbols_off", 0x21, to_full, k_all & ~bit(cat_symbol), k_convert_disabled, ""},
    convert_case{"space_off", 0x8140, to_half, k_all & ~bit(cat_space), k_convert_disabled, ""},
    convert_case{"letters_off", 0x8260, to_half, k_all & ~bit(cat_letter), k_convert_disabled, ""},
    convert_case{"nothing_on", 0x41, to_full, 0, k_convert_disabled, ""},
    convert_case{"bad_direction", 0x41, 2, k_all, k_convert_bad_direction, ""}),
    [](const auto& info) { return param_name(info.param.name); });
// clang-format on

// Every half-width form comes back from full width unchanged.
TEST(equivalence, half_forms_survive_a_round_trip) {
    // Every half-width form, in both half variants, must become a two-byte full form and convert
    // back to the same code. unit_code rebuilds the code from the bytes, so 0xB6 0xDE gives
    // 0xB6DE.
    for (const t_group& g : g_groups) {
        for (int v : {k_variant_half, k_variant_half_upper}) {
            if (g.length[v] == 0) continue;
            t_unit_bytes full;
            ASSERT_EQ(convert_unit(g.code[v], to_full, k_all, full), 0);
            ASSERT_EQ(full.length, 2);
            const std::uint16_t full_code = unit_code(full.bytes, 2);
            t_unit_bytes back;
            // The full form goes back to half with all categories enabled; Ａ must return to "A",
            // not "a".
            ASSERT_EQ(convert_unit(full_code, to_half, k_all, back), 0);
            EXPECT_EQ(unit_code(back.bytes, back.length), g.code[v]) << std::hex << g.code[v];
        }
    }
}

} // namespace
