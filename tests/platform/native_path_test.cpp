/*
 * Checks the conversion between native file-name bytes and their Shift-JIS system form, and the
 * path helpers that scan Shift-JIS. A table of exact byte pairs runs in both directions. Bytes
 * with no exact CP932 character, including invalid UTF-8, become two-byte escapes from the 0x85
 * and 0x86 lead rows: per the table, 0xC3 gives 0x85 0xC3 and 0xFF gives 0x86 0x42. Later tests
 * check that those rows hold no real characters, that each escape parses as lead plus trail, and
 * that every mapped CP932 code survives a trip through UTF-8.
 */
#include "platform/cp932.h"
#include "platform/native_path.h"

#include <gtest/gtest.h>

using platform::from_native;
using platform::to_native;

namespace {

struct name_case {
    const char* label;
    std::string native; // UTF-8 (or raw) bytes on disk
    std::string sjis;   // expected system form
};

// Expected Shift-JIS bytes are written out by hand, not computed.
const name_case k_cases[] = {
    {"ascii", "plain name.txt", "plain name.txt"},
    {"kanji", "\xE6\xBC\xA2\xE5\xAD\x97", "\x8A\xBF\x8E\x9A"},        // 漢字
    {"so with 5C trail", "\xE3\x82\xBD", "\x83\x5C"},                 // ソ
    {"hyou with 5C trail", "\xE8\xA1\xA8.txt", "\x95\x5C.txt"},       // 表
    {"half-width kana", "\xEF\xBD\xB1\xEF\xBE\x9E", "\xB1\xDE"},      // ｱﾞ
    {"NEC circled one", "\xE2\x91\xA0", "\x87\x40"},                  // ①
    {"IBM extension canonical", "\xE7\xBA\x8A", "\xFA\x5C"},          // 纊
    {"accented latin escaped", "caf\xC3\xA9", "caf\x85\xC3\x85\xA9"}, // é
    {"yen sign escaped", "\xC2\xA5", "\x85\xC2\x85\xA5"},             // ¥ has no exact CP932 code
    {"emoji escaped", "\xF0\x9F\x98\x80", "\x85\xF0\x85\x9F\x85\x98\x85\x80"}, // 😀
    {"invalid utf-8 bytes", "a\xFF\xFE\x80z", "a\x86\x42\x86\x41\x85\x80z"},
};

class name_round_trip : public ::testing::TestWithParam<name_case> {};

// Both directions must match byte for byte, so to_native has to undo each escape exactly; the
// invalid UTF-8 row passes only if the raw bytes come back as they were on disk.
TEST_P(name_round_trip, converts_both_ways_exactly) {
    const auto& c = GetParam();
    EXPECT_EQ(from_native(c.native), c.sjis);
    EXPECT_EQ(to_native(c.sjis), c.native);
}

// Test names may hold only letters, digits and underscores, so every other byte of the label
// becomes '_': "so with 5C trail" gives so_with_5C_trail.
INSTANTIATE_TEST_SUITE_P(names, name_round_trip, ::testing::ValuesIn(k_cases),
                         [](const auto& info) {
                             std::string n = info.param.label;
                             for (auto& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// If any code in these two lead rows mapped to a character, to_native could not tell that
// character from an escape, so every code in them must map to 0.
TEST(native_path, escape_rows_hold_no_real_characters) {
    for (unsigned lead : {0x85u, 0x86u})
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            EXPECT_EQ(platform::cp932_to_unicode(static_cast<std::uint16_t>(lead << 8 | trail)), 0u)
                << std::hex << lead << trail;
}

TEST(native_path, escaped_names_never_show_a_separator_or_dot_to_sjis_scans) {
    // Every escaped byte pair is a lead byte plus trail: a scan that skips
    // trails never sees "/" or "." inside.
    for (int b = 0x80; b <= 0xFF; ++b) {
        std::string native(1, static_cast<char>(b));
        std::string s = from_native(native);
        ASSERT_EQ(s.size(), 2u);
        EXPECT_TRUE(platform::is_sjis_lead(static_cast<unsigned char>(s[0])));
        EXPECT_TRUE(platform::is_sjis_trail(static_cast<unsigned char>(s[1])));
        EXPECT_EQ(to_native(s), native);
    }
}

TEST(native_path, every_cp932_character_round_trips_through_utf8) {
    int checked = 0;
    for (unsigned code = 0x8140; code <= 0xFCFC; ++code) {
        char32_t u = platform::cp932_to_unicode(static_cast<std::uint16_t>(code));
        if (u == 0) continue;
        std::string utf8;
        platform::append_utf8(utf8, u);
        std::string sjis = from_native(utf8);
        // Only the UTF-8 side is compared, so the test still holds where from_native picks another
        // code for the same character, as the IBM extension row in the table does.
        ASSERT_EQ(to_native(sjis), utf8) << std::hex << code;
        ++checked;
    }
    EXPECT_GT(checked, 7000); // JIS X 0208 plus the extensions are really loaded
}

TEST(cp932_text, message_conversion_matches_reference_bytes) {
    EXPECT_EQ(platform::utf8_to_sjis("\xE5\xA4\xB1\xE6\x95\x97"), "\x8E\xB8\x94\x73"); // 失敗
    EXPECT_EQ(platform::sjis_to_utf8("\x8E\xB8\x94\x73"), "\xE5\xA4\xB1\xE6\x95\x97");
    // A lead byte with no trail at the end of the text becomes U+FFFD rather than being dropped.
    EXPECT_EQ(platform::sjis_to_utf8("a\x81"), "a\xEF\xBF\xBD"); // lone lead byte
}

} // namespace

namespace {

struct part_case {
    const char* path;
    const char* folder;
    const char* name;
    const char* base;
};

// '/' and '.' count only as whole characters. A root-level file keeps "/" as its folder, and a
// name with no '/' has an empty folder. A leading dot is not an extension, and only the last
// extension is removed ("a.b.c" gives "a.b"). The last row checks that 0x5C trail bytes leave the
// split alone.
TEST(path_parts, split_at_the_real_separator) {
    const part_case cases[] = {
        {"/home/u/memo.txt", "/home/u", "memo.txt", "memo"},
        {"/memo.txt", "/", "memo.txt", "memo"},
        {"memo", "", "memo", "memo"},
        {"/d/.profile", "/d", ".profile", ".profile"},
        {"/d/a.b.c", "/d", "a.b.c", "a.b"},
        {"/\x83\x5C/\x95\x5C.txt", "/\x83\x5C", "\x95\x5C.txt", "\x95\x5C"}, // ソ/表.txt
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::folder_part(c.path), c.folder) << c.path;
        EXPECT_EQ(platform::name_part(c.path), c.name) << c.path;
        EXPECT_EQ(platform::base_name_part(c.path), c.base) << c.path;
    }
}

} // namespace
