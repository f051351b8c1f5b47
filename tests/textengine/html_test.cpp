/*
 * Checks the HTML-to-text handler at three levels: the character table, the two conversion
 * functions `char_to_form` and `reference_to_form`, and whole jobs run through
 * `c_fileedit2_htmltxt`. The table rows are looked up by code, and each row carries up to four
 * forms (a, b, c, d). A mask of allowed forms, derived from options two to five, picks which form
 * the conversion functions may return, and every job passes through prepare, the line calls and
 * release on a `c_fileedit2`. Parameterised cases pin exact bytes and results. The job tests check
 * option bits, the restored job state, the line counts and the output on HTML pages installed on
 * the machine.
 */
#include "platform/cp932.h"
#include "support/temp_dir.h"
#include "textengine/c_fileedit2_htmltxt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::temp_dir;

// ---------------------------------------------------------------- table

const t_html_char* row_of(std::int32_t code) {
    // `html_char_index` gives -1 for a code without a row; this turns that into nullptr so callers
    // can simply `ASSERT_TRUE` on the row.
    std::int32_t i = html_char_index(code);
    return i < 0 ? nullptr : &html_char_table()[i];
}

// A linear scan in code order that stops at the closing row, whose code is negative. Rows not
// flagged as named are skipped, and the first row with an equal name is returned.
const t_html_char* row_named(std::string_view name) {
    for (const t_html_char* r = html_char_table(); r->code >= 0; ++r)
        if (r->named && std::string_view(r->name, r->name_length) == name) return r;
    return nullptr;
}

// The rows must be strictly ascending by code, and each row's code must map back to its own index.
// The 434 rows must be followed directly by a closing row of code -1, which lets loops over the
// table stop at a negative code.
TEST(html_table, rows_in_code_order_with_a_closing_row_and_a_lookup_for_each) {
    const t_html_char* t = html_char_table();
    ASSERT_EQ(html_char_count(), 434);
    EXPECT_EQ(t[434].code, -1);
    int names = 0;
    for (std::int32_t i = 0; i < 434; ++i) {
        if (i > 0) {
            EXPECT_LT(t[i - 1].code, t[i].code) << "row " << i;
        }
        // A round trip: the index found for a row's code must be that row, so there are no
        // duplicate codes and no gaps in the lookup.
        EXPECT_EQ(html_char_index(t[i].code), i) << "code " << t[i].code;
        names += t[i].named;
    }
    EXPECT_EQ(names, 252) << "the HTML 4 names";
    // These codes must all miss: negatives, control bytes, the byte values 129, 141, 143, 144 and
    // 157 left out of the set below, and values past the table's ranges up to 0x10FFFF.
    for (std::int32_t code : {-1, 0, 10, 13, 31, 127, 129, 141, 143, 144, 157, 256, 12354, 65376,
                              65440, 65535, 65536, 0x10FFFF})
        EXPECT_EQ(html_char_index(code), -1) << code;
    // The byte ranges of the table: 9, 32..126, the Windows Latin-1 part of
    // 128..159, 160..255, and the half-width katakana.
    std::set<std::int32_t> cp1252{128, 130, 131, 132, 133, 134, 135, 136, 137,
                                  138, 139, 140, 142, 145, 146, 147, 148, 149,
                                  150, 151, 152, 153, 154, 155, 156, 158, 159};
    // Every byte value is checked against the expected set. For example, 129 is below 160 and is
    // not in `cp1252`, so it must have no row, while 128 is in the set and must have one.
    for (std::int32_t c = 0; c < 256; ++c) {
        bool expected = c == 9 || (c >= 32 && c <= 126) || cp1252.count(c) || c >= 160;
        EXPECT_EQ(html_char_index(c) >= 0, expected) << c;
    }
    // The 63 codes from 65377 to 65439 carry only form a, a single byte equal to code - 65377 +
    // 0xA1. For example, 65393 gives 0xB1, which is what the reference case `half_width_katakana`
    // expects.
    for (std::int32_t c = 65377; c <= 65439; ++c) {
        const t_html_char* r = row_of(c);
        ASSERT_TRUE(r) << c;
        EXPECT_TRUE(r->usable && r->has_a && !r->named && !r->has_b && !r->has_c && !r->has_d);
        EXPECT_EQ(static_cast<unsigned char>(r->a), c - 65377 + 0xA1);
    }
}

// Printable ASCII and the tab carry forms a and b, both equal to the code itself. Only 34, 38, 60
// and 62 have names; 92 is checked to have none.
TEST(html_table, ascii_rows_are_their_own_byte_and_four_are_named) {
    std::map<int, std::string> names{{34, "quot"}, {38, "amp"}, {60, "lt"}, {62, "gt"}};
    for (int c : {9, 32, 33, 65, 97, 126, 34, 38, 60, 62, 92}) {
        const t_html_char* r = row_of(c);
        ASSERT_TRUE(r) << c;
        EXPECT_TRUE(r->usable && r->has_a && r->has_b && !r->has_c && !r->has_d) << c;
        EXPECT_EQ(static_cast<unsigned char>(r->a), c);
        EXPECT_EQ(static_cast<unsigned char>(r->b), c);
        EXPECT_EQ(std::string(r->name, r->name_length), names.count(c) ? names[c] : "") << c;
    }
}

// A row is unusable exactly when its name is in this set, and the count of 24 confirms that no
// other row is unusable.
TEST(html_table, names_that_are_never_converted) {
    std::set<std::string> never{"sigmaf", "thetasym", "upsih",  "piv",    "ensp", "emsp",
                                "thinsp", "zwnj",     "zwj",    "lrm",    "rlm",  "alefsym",
                                "crarr",  "empty",    "notin",  "prod",   "cong", "nsub",
                                "lceil",  "rceil",    "lfloor", "rfloor", "lang", "rang"};
    int unusable = 0;
    for (const t_html_char* r = html_char_table(); r->code >= 0; ++r) {
        std::string name(r->name, r->name_length);
        EXPECT_EQ(r->usable == 0, never.count(name) == 1) << r->code << " " << name;
        unusable += !r->usable;
    }
    EXPECT_EQ(unusable, 24);
}

// Forms D are Shift-JIS characters: the character itself, except where the
// table takes a look-alike or a full-width twin.
TEST(html_table, double_byte_forms_are_the_character_or_a_chosen_look_alike) {
    // Codes whose form d decodes through `cp932_to_unicode` to another code point. Every other row
    // with form d must decode back to its own code.
    std::map<std::int32_t, char32_t> stand_in{
        {162, 0xFFE0},  {163, 0xFFE1},  {171, 0x226A},  {187, 0x226B},  {203, 0x0401},
        {8596, 0x21D4}, {8722, 0xFF0D}, {8804, 0x2266}, {8805, 0x2267}, {9674, 0x25C7},
        {9824, 0x25B2}, {9827, 0x25CF}, {9829, 0x25BC}, {9830, 0x25C6}, {133, 0x2026},
        {134, 0x2020},  {135, 0x2021},  {137, 0x2030},  {145, 0x2018},  {146, 0x2019},
        {147, 0x201C},  {148, 0x201D}};
    for (const t_html_char* r = html_char_table(); r->code >= 0; ++r) {
        // When form c is present, it is a non-empty run of printable ASCII (0x20 to 0x7E).
        if (r->has_c) {
            ASSERT_GE(r->c_length, 1);
            for (int i = 0; i < r->c_length; ++i)
                EXPECT_TRUE(r->c[i] >= 0x20 && r->c[i] < 0x7F) << r->code;
        }
        if (!r->has_d) continue;
        // Form d is always two bytes. Lead and trail are joined as lead << 8 | trail into the
        // 16-bit code that `cp932_to_unicode` takes.
        ASSERT_EQ(r->d_length, 2) << r->code;
        auto lead = static_cast<unsigned char>(r->d[0]),
             trail = static_cast<unsigned char>(r->d[1]);
        char32_t u = platform::cp932_to_unicode(static_cast<std::uint16_t>(lead << 8 | trail));
        char32_t want =
            stand_in.count(r->code) ? stand_in[r->code] : static_cast<char32_t>(r->code);
        EXPECT_EQ(u, want) << "code " << r->code;
    }
}

// One expected table row. A nullopt or a nullptr means the row must lack that form, and a null
// name means the row has no name. The label becomes the test name.
struct table_row_case {
    const char* label;
    std::int32_t code;
    const char* name;
    std::optional<int> a, b;
    const char* c;
    const char* d;
};

class html_table_rows : public testing::TestWithParam<table_row_case> {};

// Each form's presence flag is checked separately from its bytes, so a row carrying an extra form
// fails. For named rows the name scan must also land on this row, so no earlier row may share the
// name.
TEST_P(html_table_rows, forms) {
    const auto& k = GetParam();
    const t_html_char* r = row_of(k.code);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->usable);
    EXPECT_EQ(std::string(r->name, r->name_length), k.name ? k.name : "");
    if (k.name) {
        EXPECT_EQ(row_named(k.name), r);
    }
    EXPECT_EQ(r->has_a != 0, k.a.has_value());
    if (k.a) {
        EXPECT_EQ(static_cast<unsigned char>(r->a), *k.a);
    }
    EXPECT_EQ(r->has_b != 0, k.b.has_value());
    if (k.b) {
        EXPECT_EQ(static_cast<unsigned char>(r->b), *k.b);
    }
    EXPECT_EQ(r->has_c != 0, k.c != nullptr);
    if (k.c) {
        EXPECT_EQ(std::string(r->c, r->c_length), k.c);
    }
    EXPECT_EQ(r->has_d != 0, k.d != nullptr);
    if (k.d) {
        EXPECT_EQ(std::string(r->d, r->d_length), k.d);
    }
}

// Shorthand so that the case lists read `no` for an absent single-byte form.
constexpr std::nullopt_t no = std::nullopt;

// Form b is one byte that need not equal the code: `circ` (710) has b 0x88 and `ndash` (8211) has
// b 0x96. `hellip` appears both at 133 and at 8230 with the same forms b, c and d.
INSTANTIATE_TEST_SUITE_P(
    listed, html_table_rows,
    testing::Values(table_row_case{"sbquo_byte", 130, nullptr, no, 0x82, "'", nullptr},
                    table_row_case{"fnof_byte", 131, nullptr, no, 0x83, "f", nullptr},
                    table_row_case{"hellip_byte", 133, nullptr, no, 0x85, "...", "\x81\x63"},
                    table_row_case{"dagger_byte", 134, nullptr, no, 0x86, "+", "\x81\xF5"},
                    table_row_case{"Dagger_byte", 135, nullptr, no, 0x87, "++", "\x81\xF6"},
                    table_row_case{"permil_byte", 137, nullptr, no, 0x89, "%", "\x81\xF1"},
                    table_row_case{"OElig_byte", 140, nullptr, no, 0x8C, "OE", nullptr},
                    table_row_case{"lsquo_byte", 145, nullptr, no, 0x91, "'", "\x81\x65"},
                    table_row_case{"rsquo_byte", 146, nullptr, no, 0x92, "'", "\x81\x66"},
                    table_row_case{"ldquo_byte", 147, nullptr, no, 0x93, "\"", "\x81\x67"},
                    table_row_case{"rdquo_byte", 148, nullptr, no, 0x94, "\"", "\x81\x68"},
                    table_row_case{"trade_byte", 153, nullptr, no, 0x99, "TM", nullptr},
                    table_row_case{"nbsp", 160, "nbsp", 0x20, 0xA0, " ", nullptr},
                    table_row_case{"cent", 162, "cent", no, 0xA2, "c", "\x81\x91"},
                    table_row_case{"pound", 163, "pound", no, 0xA3, "L", "\x81\x92"},
                    table_row_case{"yen", 165, "yen", 0x5C, 0xA5, "Y", nullptr},
                    table_row_case{"sect", 167, "sect", no, 0xA7, "S", "\x81\x98"},
                    table_row_case{"uml", 168, "uml", no, 0xA8, "\"", "\x81\x4E"},
                    table_row_case{"copy", 169, "copy", no, 0xA9, "(C)", nullptr},
                    table_row_case{"laquo", 171, "laquo", no, 0xAB, "<<", "\x81\xE1"},
                    table_row_case{"reg", 174, "reg", no, 0xAE, "(R)", nullptr},
                    table_row_case{"deg", 176, "deg", no, 0xB0, "o", "\x81\x8B"},
                    table_row_case{"plusmn", 177, "plusmn", no, 0xB1, "+-", "\x81\x7D"},
                    table_row_case{"acute", 180, "acute", no, 0xB4, "'", "\x81\x4C"},
                    table_row_case{"para", 182, "para", no, 0xB6, "P", "\x81\xF7"},
                    table_row_case{"raquo", 187, "raquo", no, 0xBB, ">>", "\x81\xE2"},
                    table_row_case{"frac14", 188, "frac14", no, 0xBC, "1/4", nullptr},
                    table_row_case{"Agrave", 192, "Agrave", no, 0xC0, "A", nullptr},
                    table_row_case{"Euml", 203, "Euml", no, 0xCB, "E", "\x84\x46"},
                    table_row_case{"times", 215, "times", no, 0xD7, "x", "\x81\x7E"},
                    table_row_case{"eacute", 233, "eacute", no, 0xE9, "e", nullptr},
                    table_row_case{"divide", 247, "divide", no, 0xF7, "/", "\x81\x80"},
                    table_row_case{"yuml", 255, "yuml", no, 0xFF, "y", nullptr},
                    table_row_case{"circ", 710, "circ", '^', 0x88, "^", nullptr},
                    table_row_case{"tilde", 732, "tilde", '~', 0x98, "~", nullptr},
                    table_row_case{"Alpha", 913, "Alpha", no, no, nullptr, "\x83\x9F"},
                    table_row_case{"omega", 969, "omega", no, no, nullptr, "\x83\xD6"},
                    table_row_case{"ndash", 8211, "ndash", no, 0x96, "-", nullptr},
                    table_row_case{"hellip", 8230, "hellip", no, 0x85, "...", "\x81\x63"},
                    table_row_case{"trade", 8482, "trade", no, 0x99, "TM", nullptr},
                    table_row_case{"larr", 8592, "larr", no, no, "<-", "\x81\xA9"},
                    table_row_case{"harr", 8596, "harr", no, no, "<->", "\x81\xCC"},
                    table_row_case{"rArr", 8658, "rArr", no, no, "=>", "\x81\xCB"},
                    table_row_case{"forall", 8704, "forall", no, no, nullptr, "\x81\xCD"},
                    table_row_case{"infin", 8734, "infin", no, no, nullptr, "\x81\x87"},
                    table_row_case{"ne", 8800, "ne", no, no, "!=", "\x81\x82"},
                    table_row_case{"le", 8804, "le", no, no, "<=", "\x81\x85"},
                    table_row_case{"sube", 8838, "sube", no, no, nullptr, "\x81\xBA"},
                    table_row_case{"oplus", 8853, "oplus", no, no, "(+)", nullptr},
                    table_row_case{"loz", 9674, "loz", no, no, nullptr, "\x81\x9E"},
                    table_row_case{"spades", 9824, "spades", no, no, nullptr, "\x81\xA3"},
                    table_row_case{"clubs", 9827, "clubs", no, no, nullptr, "\x81\x9C"},
                    table_row_case{"hearts", 9829, "hearts", no, no, nullptr, "\x81\xA5"},
                    table_row_case{"diams", 9830, "diams", no, no, nullptr, "\x81\x9F"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- forms

struct char_case {
    // The label names the test.
    const char* label;
    // The mask is a bitwise OR of `k_form_a` to `k_form_d`; 15 allows all four.
    int mask;
    unsigned char byte;
    // The number of bytes the function may write into `out`, whatever the buffer's real size.
    std::int32_t room;
    // The expected return: 0 on success, and otherwise the failure code that the case shows.
    int result;
    const char* out;
};

class html_char_to_form : public testing::TestWithParam<char_case> {};

// `n` starts at -1 so a success that never sets the length shows up. `out` is larger than any room
// used, so only `room` limits the write.
TEST_P(html_char_to_form, result) {
    const auto& k = GetParam();
    char out[8] = {};
    std::int32_t n = -1;
    EXPECT_EQ(char_to_form(k.mask, k.byte, out, k.room, &n), k.result);
    if (k.result == 0) {
        EXPECT_EQ(std::string(out, static_cast<std::size_t>(n)), k.out);
    }
}

// The cases show the choices. With B | C, byte 0xA9 gets its byte form ahead of "(C)". With A | D
// it has neither form and gives 3. With room 2, "(C)" does not fit and gives 4. Bytes without a
// row, such as 0x81, 0x01 and 0x7F, give 2 even with mask 15.
INSTANTIATE_TEST_SUITE_P(
    cases, html_char_to_form,
    testing::Values(char_case{"copy_ascii", k_form_c, 0xA9, 4, 0, "(C)"},
                    char_case{"copy_byte_first", k_form_b | k_form_c, 0xA9, 4, 0, "\xA9"},
                    char_case{"copy_no_form", k_form_a | k_form_d, 0xA9, 4, 3, nullptr},
                    char_case{"copy_room_too_small", k_form_c, 0xA9, 2, 4, nullptr},
                    char_case{"nbsp_space", k_form_a, 0xA0, 1, 0, " "},
                    char_case{"yen_backslash", k_form_a, 0xA5, 1, 0, "\\"},
                    char_case{"times_kanji", k_form_d, 0xD7, 2, 0, "\x81\x7E"},
                    char_case{"cp1252_dash", k_form_c, 0x96, 4, 0, "-"},
                    char_case{"cp1252_hole", 15, 0x81, 4, 2, nullptr},
                    char_case{"control_byte", 15, 0x01, 4, 2, nullptr},
                    char_case{"delete_byte", 15, 0x7F, 4, 2, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// The label names the test.
struct ref_case {
    const char* label;
    // The text must start with '&'; otherwise the expected result is -3.
    const char* text; // from the '&'
    int mask;
    // The expected return: 0 on success, or the failure code that the case shows.
    int result;
    const char* out;
    // The bytes consumed from the '&' on, including a ';' when one is taken. For example, "&amp;"
    // uses 5 and "&lt b" uses 3.
    std::int32_t used;
};

class html_reference_to_form : public testing::TestWithParam<ref_case> {};

TEST_P(html_reference_to_form, result) {
    const auto& k = GetParam();
    // The text in a block of its exact size, so that a read beyond it shows.
    std::size_t n = std::strlen(k.text);
    std::vector<char> block(k.text, k.text + n);
    const char* form = nullptr;
    // Both outputs start at -1 so that a success which leaves them unset fails the comparison.
    std::int32_t length = -1, used = -1;
    EXPECT_EQ(reference_to_form(k.mask, block.data(), static_cast<std::int32_t>(n), &form, &length,
                                &used),
              k.result);
    if (k.result == 0) {
        EXPECT_EQ(std::string(form, static_cast<std::size_t>(length)), k.out);
        EXPECT_EQ(used, k.used);
    }
}

// One-letter names for the form bits, so each case fits on one line.
constexpr int A = k_form_a, B = k_form_b, C = k_form_c, D = k_form_d;

// The cases show these rules. When several names are prefixes of the text, the row first in code
// order wins, so "&sube;" gives sub's form with used 4. A name of 13 letters or an unusable name
// gives 101, and a known name without an allowed form gives 102. Numbers take leading zeros; zero
// gives 201, no usable row or a value past Unicode gives 203, and a row without an allowed form
// gives 204. Hexadecimal and a space after '&' give 4, and fewer than four bytes give 5.
INSTANTIATE_TEST_SUITE_P(
    cases, html_reference_to_form,
    testing::Values(ref_case{"amp", "&amp;", A, 0, "&", 5},
                    ref_case{"amp_glued", "&ampx;", A, 0, "&", 4},
                    ref_case{"lt_at_four_bytes", "&lt;", A, 0, "<", 4},
                    ref_case{"lt_without_semicolon", "&lt b", A, 0, "<", 3},
                    ref_case{"copy_without_form", "&copy;", A, 102, nullptr, 0},
                    ref_case{"copy_ascii", "&copy;", A | C, 0, "(C)", 6},
                    ref_case{"times_kanji", "&times;", A | D, 0, "\x81\x7E", 7},
                    ref_case{"yen", "&yen;", A, 0, "\\", 5},
                    ref_case{"names_are_case_sensitive", "&ALPHA;", A | D, 101, nullptr, 0},
                    ref_case{"Alpha", "&Alpha;", D, 0, "\x83\x9F", 7},
                    ref_case{"first_row_in_code_order", "&notin;", A | C, 0, "-", 4},
                    ref_case{"sub_before_sube", "&sube;", D, 0, "\x81\xBC", 4},
                    ref_case{"not_usable_name", "&ensp;", 15, 101, nullptr, 0},
                    ref_case{"name_too_long", "&abcdefghijklm;", 15, 101, nullptr, 0},
                    ref_case{"long_known_prefix", "&thetasymxyz;", D, 0, "\x83\xC6", 6},
                    ref_case{"decimal", "&#65;", A, 0, "A", 5},
                    ref_case{"leading_zeros", "&#0065;", A, 0, "A", 7},
                    ref_case{"many_zeros", "&#0000000065;", A, 0, "A", 13},
                    ref_case{"number_at_four_bytes", "&#65", A, 0, "A", 4},
                    ref_case{"zero", "&#0;", A, 201, nullptr, 0},
                    ref_case{"zeros_only", "&#000", A, 201, nullptr, 0},
                    ref_case{"beyond_unicode", "&#99999999;", 15, 203, nullptr, 0},
                    ref_case{"no_row", "&#12354;", 15, 203, nullptr, 0},
                    ref_case{"row_not_usable", "&#8194;", 15, 203, nullptr, 0},
                    ref_case{"number_byte_form", "&#65;", B | C | D, 0, "A", 5},
                    ref_case{"number_no_allowed_form", "&#65;", C | D, 204, nullptr, 0},
                    ref_case{"cp1252_dash", "&#150;", A | C, 0, "-", 6},
                    ref_case{"half_width_katakana", "&#65393;", A, 0, "\xB1", 8},
                    ref_case{"hexadecimal", "&#x41;", 15, 4, nullptr, 0},
                    ref_case{"space_after", "& a;", 15, 4, nullptr, 0},
                    ref_case{"three_bytes", "&lt", 15, 5, nullptr, 0},
                    ref_case{"one_byte", "&", 15, 5, nullptr, 0},
                    ref_case{"not_an_ampersand", "x#65;", 15, -3, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------- jobs

struct job_result {
    // The result of `run`; on success the output file is read into `out`.
    int result = 0;
    std::string out;
    // Starts at -1 so a run that never reports a count shows up.
    std::int32_t count = -1;
};

// Lines as the frame splits them: CR, LF or CR LF end a line.
std::int32_t line_count(const std::string& text) {
    // A CR LF pair is counted once by stepping over its CR. A final line without an end adds one,
    // and empty text gives 0. For example, "a&\nb&l\n&lt\n&lt;" has three ends and an open tail,
    // so it gives 4.
    std::int32_t ends = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ends += text[i] == '\r' || text[i] == '\n';
    }
    // Only the last byte decides whether there is an unterminated last line; a text ending in a
    // line end adds nothing.
    bool open_tail = !text.empty() && text.back() != '\r' && text.back() != '\n';
    return ends + (open_tail ? 1 : 0);
}

// Each call gets its own temporary folder, job and handler, so no state carries over between
// cases. The output is read only when the run succeeds.
job_result run_html(const std::string& bits, const std::string& text) {
    temp_dir tmp;
    c_fileedit2 job;
    job.set_temp_folder(tmp.path());
    c_fileedit2_htmltxt html;
    EXPECT_EQ(html.options_from_bits(bits), 0) << bits;
    job_result r;
    std::string path;
    // `run` writes the output to a file whose path it returns in `path`, and reports the number of
    // input lines it handled in `count`.
    r.result = html.run(job, text.data(), static_cast<std::int32_t>(text.size()), &path, &r.count);
    if (r.result == 0) r.out = temp_dir::read(path);
    return r;
}

// Option bits in dialog order: Shift-JIS, HTML, form B, form C, form D,
// text, HREF, SRC, URL, BACKGROUND, CONTENT, comment, break at BR.
constexpr const char* k_initial = "1100011111111";

// Input text and the exact expected output for one option string. The label names the test.
struct line_case {
    const char* label;
    const char* bits;
    std::string in;
    std::string out;
};

class html_lines : public testing::TestWithParam<line_case> {};

// Besides the exact bytes, the reported count must equal the frame's own line count for the input,
// BR breaks or not.
TEST_P(html_lines, output) {
    const auto& k = GetParam();
    job_result r = run_html(k.bits, k.in);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.out, k.out);
    EXPECT_EQ(r.count, line_count(k.in)) << "every input line is counted";
}

// `k_initial` gives mask 1 (form a only), so `&copy;` stays as written. A bare <br> does not break
// a line; only <br/> or <br /> does. Dashes and the '>' must be on the same line to close a
// comment. A lead byte swallows the next byte, so "\x83>" does not close a tag. CR, LF and CR LF
// all come out as CR LF.
INSTANTIATE_TEST_SUITE_P(
    text, html_lines,
    testing::Values(
        line_case{"references_initial", k_initial, "a&amp;b&lt;c&copy;d", "a&b<c&copy;d\r\n"},
        line_case{"references_ascii", "1101011111111", "a&copy;d", "a(C)d\r\n"},
        line_case{"references_kanji_only", "1100111111111", "&times;&copy;", "\x81\x7E&copy;\r\n"},
        line_case{"numbers", k_initial, "&#65;&#0065;&#0;", "AA&#0;\r\n"},
        line_case{"six_digits_without_row", k_initial, "&#00000650000;", "&#00000650000;\r\n"},
        line_case{"beyond_unicode", k_initial, "x&#99999999999;", "x&#99999999999;\r\n"},
        line_case{"long_name", k_initial, "&abcdefghijkl;&amp;", "&abcdefghijkl;&\r\n"},
        line_case{"ampersand_at_line_end", k_initial, "a&\nb&l\n&lt\n&lt;",
                  "a&\r\nb&l\r\n&lt\r\n<\r\n"},
        line_case{"reference_across_line_end", k_initial, "a&am\np;", "a&am\r\np;\r\n"},
        line_case{"greater_than_in_text", k_initial, "a > b", "a > b\r\n"},
        line_case{"tags_and_comment", k_initial, "<p>Hello<!-- x --> world</p>", "Hello world\r\n"},
        line_case{"comment_over_three_lines", k_initial, "a<!-- x\ny\nz -->b", "a\r\n\r\nb\r\n"},
        line_case{"comment_needs_its_dashes", k_initial, "<!-- a > b -->c", "c\r\n"},
        line_case{"comment_dashes_on_the_same_line", k_initial, "<!-- a --\n> b -->c", "\r\nc\r\n"},
        line_case{"tag_inside_comment", k_initial, "<!-- <p> -->x", "x\r\n"},
        line_case{"tag_over_lines", k_initial, "a<b\nc>d", "a\r\nd\r\n"},
        line_case{"unclosed_tag_at_end", k_initial, "a<b c", "a\r\n"},
        line_case{"unclosed_comment_at_end", k_initial, "a<!-- b\nc", "a\r\n\r\n"},
        line_case{"lone_open_at_end", k_initial, "x<", "x\r\n"},
        line_case{"br_bare", k_initial, "a<br>b", "ab\r\n"},
        line_case{"br_slash", k_initial, "a<br/>b", "a\r\nb\r\n"},
        line_case{"br_space_slash", k_initial, "a<BR />b", "a\r\nb\r\n"},
        line_case{"br_with_attribute", k_initial, "a<br clear=all>b", "ab\r\n"},
        line_case{"br_not_in_other_names", k_initial, "a<abbr>b</abbr>", "ab\r\n"},
        line_case{"br_off", "1100011111110", "a<br/>b", "ab\r\n"},
        line_case{"text_off", "1100001111111", "<b>x</b>y\nz", "\r\n\r\n"},
        line_case{"href_quoted", k_initial, "<a href=\"x.html\">link</a>", "\"x.html\"link\r\n"},
        line_case{"href_off", "1100010111111", "<a href=\"x.html\">link</a>", "link\r\n"},
        line_case{"href_kept_without_text", "1100001111111", "<a HREF='x'>link</a>", "'x'\r\n"},
        line_case{"href_unquoted_ends_at_space", k_initial, "<a href=/x y>t", "/x t\r\n"},
        line_case{"href_unquoted_letter", k_initial, "<a href=x.html>t", "t\r\n"},
        line_case{"space_before_value", k_initial, "<a href= \t'v w' x>t", "'v w't\r\n"},
        line_case{"srcset_is_not_src", k_initial, "<img srcset=\"a\" src=\"b\">", "\"b\"\r\n"},
        line_case{"two_values", k_initial, "<body background=\"bg\" x><img src='i'>",
                  "\"bg\"'i'\r\n"},
        line_case{"content_with_url", k_initial, "<meta content=\"0; URL=n.html\">",
                  "\"0; URL=n.html\"\r\n"},
        line_case{"value_in_comment", k_initial, "<!-- src=\"c\" -->", "\"c\"\r\n"},
        line_case{"attribute_over_lines", k_initial, "<a\nhref=\"x\">t", "\r\n\"x\"t\r\n"},
        line_case{"quote_open_over_lines", k_initial, "<a href=\"x\ny>t", "\r\n\"xyt\r\n"},
        line_case{"quote_open_at_end", k_initial, "<a href=\"x", "\r\n"},
        line_case{"kanji_passes", k_initial, "\x88\xEA<b>\x93\xF1</b>", "\x88\xEA\x93\xF1\r\n"},
        line_case{"kanji_value", k_initial, "<a href=\"\x88\xEA\">", "\"\x88\xEA\"\r\n"},
        line_case{"lead_byte_takes_any_trail", k_initial, "<a \x83>b>c", "c\r\n"},
        line_case{"latin1_in_html", "0100011111111", "\xA0\xA5\xE9", " \\\xE9\r\n"},
        line_case{"latin1_in_html_ascii", "0101011111111", "caf\xE9\x96", "cafe-\r\n"},
        line_case{"latin1_in_tag", "0101011111111", "<a href='\xE9'>", "'e'\r\n"},
        line_case{"plain_latin1_ascii", "0001011111111", "\xA9 &amp; <b>", "(C) &amp; <b>\r\n"},
        line_case{"plain_latin1_unchanged", "0000011111111", "\xA9\x01\x81", "\xA9\x01\x81\r\n"},
        line_case{"plain_shift_jis", "1000011111111", "\x88\xEA&amp;<b>\n\xA9",
                  "\x88\xEA&amp;<b>\r\n\xA9\r\n"},
        line_case{"line_ends", k_initial, "a\rb\nc\r\nd\r\n", "a\r\nb\r\nc\r\nd\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// A Shift-JIS run on EUC-JP input converts the text first, through a copy in the job's temporary
// folder. Afterwards the job's convert flag, `sjis_aware` and `kind_handler` must be back as they
// were.
TEST(html_job, shift_jis_option_converts_euc_input_and_restores_the_job) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    c_fileedit2_htmltxt html;
    // A fresh handler starts with options equal to `k_initial`.
    EXPECT_EQ(html.options_to_bits(), k_initial);
    // "日本語ｅ<b>文章</b>です" in EUC-JP: the lead byte before '<' (as
    // Shift-JIS) tells it from Shift-JIS.
    std::string euc = "\xC6\xFC\xCB\xDC\xB8\xEC\xA3\xE5<b>\xCA\xB8\xBE\xCF</b>\xA4\xC7\xA4\xB9\n";
    std::string path;
    std::int32_t count = 0;
    ASSERT_EQ(html.run(job, euc.data(), static_cast<std::int32_t>(euc.size()), &path, &count), 0);
    EXPECT_EQ(temp_dir::read(path),
              "\x93\xFA\x96\x7B\x8C\xEA\x82\x85\x95\xB6\x8F\xCD\x82\xC5\x82\xB7\r\n");
    EXPECT_EQ(count, 1);
    // The output is removed first, so the folder check below sees only what the handler itself
    // left behind.
    std::filesystem::remove(path);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0)
        << "the converted copy is made in the job's folder and removed";
    EXPECT_FALSE(job.convert) << "the frame's setting is back";
    EXPECT_TRUE(job.sjis_aware());
    EXPECT_EQ(job.kind_handler, nullptr);

    // Without option 1 the same bytes are Latin-1 text.
    html.option_sjis = false;
    // Without Shift-JIS, prepare installs the handler and turns off `sjis_aware`; release must
    // turn it back on.
    ASSERT_EQ(html.prepare(job), 0);
    EXPECT_FALSE(job.convert);
    EXPECT_FALSE(job.sjis_aware());
    EXPECT_EQ(job.kind_handler, &html);
    html.release(job);
    EXPECT_TRUE(job.sjis_aware());
}

// After prepare, option two sets form a (1), and options three, four and five set forms b, c and d
// (2, 4, 8). For example, "1000111111111" has HTML off and form d on, so the mask is 8.
TEST(html_job, form_mask_follows_options_two_to_five) {
    c_fileedit2 job;
    c_fileedit2_htmltxt html;
    struct {
        const char* bits;
        int mask;
    } cases[] = {{"1100011111111", 1}, {"1010011111111", 2},  {"1001011111111", 4},
                 {"1000111111111", 8}, {"1111111111111", 15}, {"0000000000000", 0}};
    // Each case is prepared and released in turn on the same job and handler, so a release must
    // leave the job ready for the next prepare.
    for (auto& c : cases) {
        ASSERT_EQ(html.options_from_bits(c.bits), 0);
        ASSERT_EQ(html.prepare(job), 0);
        EXPECT_EQ(html.form_mask(), c.mask) << c.bits;
        html.release(job);
    }
    // Option strings of the wrong length, or containing a byte other than '0' or '1', are refused
    // with -1. The last accepted options stay, which is all zeros here.
    EXPECT_EQ(html.options_from_bits("110001111111"), -1) << "12 characters";
    EXPECT_EQ(html.options_from_bits("11000111111112"), -1);
    EXPECT_EQ(html.options_from_bits("110001111111x"), -1);
    EXPECT_EQ(html.options_to_bits(), "0000000000000") << "unchanged by refusals";
}

// A job run on a handler that was never prepared returns -1, leaves -1 in `error_code` and writes
// nothing into the folder.
TEST(html_job, without_prepare_the_job_fails_and_leaves_no_output) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    c_fileedit2_htmltxt html;
    job.kind_handler = &html;
    std::string path;
    std::int32_t count = 0;
    EXPECT_EQ(job.run_on_text(k_job_html, "a", 1, nullptr, &path, &count), -1);
    EXPECT_EQ(html.error_code(), -1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0);

    // Option 2 switched on after a prepare without it: no tag string.
    html.option_html = false;
    ASSERT_EQ(html.prepare(job), 0);
    html.option_html = true;
    // The options at run time must match those at prepare; turning HTML on afterwards makes the
    // run fail with -1.
    EXPECT_EQ(job.run_on_text(k_job_html, "<a>", 3, nullptr, &path, &count), -1);
    html.release(job);
}

TEST(html_job, a_tag_open_over_many_lines_keeps_every_line) {
    // A comment left open from the first line: the tag string grows over
    // the whole text and every line still gives one (empty) line.
    std::string text = "x<!--";
    for (int i = 0; i < 20000; ++i)
        text += "<p class=\"c\">some text &amp; more</p>\n";
    job_result r = run_html(k_initial, text);
    ASSERT_EQ(r.result, 0);
    // The leading "x<!--" shares the first text line, so there are exactly 20000 lines: "x", then
    // 19999 empty lines.
    EXPECT_EQ(r.count, 20000);
    std::string want = "x\r\n";
    for (int i = 1; i < 20000; ++i)
        want += "\r\n";
    EXPECT_EQ(r.out, want);
}

// ---------------------------------------------------------------- real pages

std::vector<std::filesystem::path> installed_pages(std::size_t max_bytes) {
    // Collects .html and .htm files under /usr/share/doc. Any filesystem error simply ends the
    // walk.
    std::vector<std::filesystem::path> pages;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it("/usr/share/doc", ec), end;
    std::size_t total = 0;
    for (; !ec && it != end; it.increment(ec)) {
        const auto& p = it->path();
        auto ext = p.extension().string();
        if ((ext == ".html" || ext == ".htm") && it->is_regular_file(ec)) pages.push_back(p);
    }
    // Sorting makes the selection the same from run to run, whatever order the directory walk
    // returns.
    std::sort(pages.begin(), pages.end());
    std::vector<std::filesystem::path> kept;
    for (auto& p : pages) {
        auto size = std::filesystem::file_size(p, ec);
        // A page that would exceed the byte budget is skipped rather than ending the loop, so
        // smaller pages later in order can still be kept. Empty or unreadable files are skipped
        // too.
        if (ec || size == 0 || total + size > max_bytes) continue;
        total += size;
        kept.push_back(p);
    }
    return kept;
}

// Counts each CR immediately followed by LF. The pairs cannot overlap, so this is the number of
// output lines ending in CR LF.
std::size_t crlf_count(const std::string& s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i + 1 < s.size(); ++i)
        n += s[i] == '\r' && s[i + 1] == '\n';
    return n;
}

TEST(html_job, installed_pages_of_many_authors_keep_every_line) {
    // A budget of 6u << 20 bytes (6 MiB) keeps the run time bounded.
    auto pages = installed_pages(6u << 20);
    if (pages.empty()) GTEST_SKIP() << "no HTML under /usr/share/doc";
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    c_fileedit2_htmltxt html;
    int done = 0;
    for (const auto& page : pages) {
        std::string utf8 = temp_dir::read(page.string());
        // Pages are UTF-8: in Shift-JIS as the editor would hold them, LF
        // line ends only and no zero bytes, so lines can be counted here.
        std::string text = platform::utf8_to_sjis(utf8);
        std::erase(text, '\r');
        std::erase(text, '\0');
        if (text.empty()) continue;
        const std::int32_t lines = line_count(text);
        // Three option sets are tried: Shift-JIS HTML without BR breaks, Latin-1 HTML with BR
        // breaks, and Shift-JIS text that is not HTML.
        for (const char* bits : {"1100011111110", "0100011111111", "1000011111111"}) {
            ASSERT_EQ(html.options_from_bits(bits), 0);
            std::string path;
            std::int32_t count = 0;
            int r =
                html.run(job, text.data(), static_cast<std::int32_t>(text.size()), &path, &count);
            ASSERT_EQ(r, 0) << page << " " << bits;
            std::string out = temp_dir::read(path);
            std::filesystem::remove(path);
            EXPECT_EQ(count, lines) << page << " " << bits;
            // Position 12 of the option string is the break at BR option.
            if (bits[12] == '0') {
                // No BR breaks: one output line per input line.
                EXPECT_EQ(crlf_count(out), static_cast<std::size_t>(lines)) << page;
                // The first LF must be the second byte of a CR LF, so no bare LF appears before
                // it.
                EXPECT_EQ(out.find('\n'), out.find("\r\n") + 1) << page;
            } else {
                EXPECT_GE(crlf_count(out), static_cast<std::size_t>(lines)) << page;
            }
            // Position 1 off (not HTML) and position 0 on (Shift-JIS): the expected output is each
            // LF-separated piece followed by CR LF. A final LF adds no extra empty line, because
            // the loop ends there.
            if (bits[1] == '0' && bits[0] == '1') {
                std::string want;
                std::size_t at = 0;
                while (at < text.size()) {
                    std::size_t lf = text.find('\n', at);
                    if (lf == std::string::npos) lf = text.size();
                    want += text.substr(at, lf - at) + "\r\n";
                    at = lf + 1;
                }
                EXPECT_EQ(out, want) << "not HTML, Shift-JIS: unchanged " << page;
            }
        }
        ++done;
    }
    // At least one page must have been processed, or the checks above prove nothing.
    EXPECT_GT(done, 0);
    // Every output was removed above, so an empty folder means the handler left no converted
    // copies behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path()), {}), 0);
}

} // namespace
