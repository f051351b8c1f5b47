/*
 * Tests the byte classifiers of four Japanese text codes, the buffer check built on them, and code
 * detection from files and from memory. A table drives each classifier from a given JIS mode and
 * compares its result, character length, class and end mode. A random test holds check_buffer to a
 * slow reference that walks the classifiers one character at a time. Further tests cover
 * characters cut at a chunk end, detection of each code or of undecided text, and files around the
 * 65536-byte chunk size.
 */
#include "support/temp_dir.h"
#include "textcode/classify.h"
#include "textcode/code_kinds.h"
#include "textcode/detect.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// One classifier call: the bytes, the JIS mode before the call, and the expected outcome. Length
// and class are checked only when the result is 0, but the end mode is always checked, so a
// failing JIS call must leave the mode as it was given.
struct class_case {
    const char* label;
    int code; // 1 ascii, 2 euc, 4 sjis, 8 jis
    std::string bytes;
    int mode_in;
    int result;
    int length;
    int cls;
    int mode_out;
};

const class_case k_classes[] = {
    {"ascii_letter", 1, "A", 0, 0, 1, k_class_plain, 0},
    {"ascii_tab", 1, "\t", 0, 0, 1, k_class_plain, 0},
    {"ascii_crlf", 1, "\r\nx", 0, 0, 2, k_eol_crlf, 0},
    {"ascii_crs_lf", 1, "\r\r\r\nx", 0, 0, 4, k_eol_crs_lf, 0},
    {"ascii_cr_alone", 1, "\rx", 0, 0, 1, k_eol_cr, 0},
    {"ascii_esc", 1, "\x1B", 0, 1, 0, 0, 0},
    {"ascii_nul", 1, std::string("\0", 1), 0, 1, 0, 0, 0},
    {"euc_kanji", 2, "\xB0\xA1", 0, 0, 2, k_class_double, 0},
    {"euc_cut", 2, "\xB0", 0, 1, 0, 0, 0},
    {"euc_bad_second", 2, "\xB0\x41", 0, 2, 0, 0, 0},
    {"euc_kana", 2, "\x8E\xB1", 0, 0, 2, k_class_euc_kana, 0},
    {"euc_kana_cut", 2, "\x8E", 0, 3, 0, 0, 0},
    {"euc_kana_bad", 2, "\x8E\xE0", 0, 4, 0, 0, 0},
    {"euc_shift3", 2, "\x8F\xB0\xA1", 0, 0, 1, k_class_euc_shift3, 0},
    {"euc_other_high", 2, "\x85", 0, 5, 0, 0, 0},
    {"sjis_kanji_5c", 4, "\x95\x5C", 0, 0, 2, k_class_double, 0},
    {"sjis_cut", 4, "\x95", 0, 1, 0, 0, 0},
    {"sjis_bad_trail", 4, "\x95\x20", 0, 2, 0, 0, 0},
    {"sjis_kana", 4, "\xB1", 0, 0, 1, k_class_hankaku_kana, 0},
    {"sjis_ff", 4, "\xFF", 0, 3, 0, 0, 0},
    {"jis_kanji_escape", 8, "\x1B$B", 0, 0, 3, k_class_jis_escape, 2},
    {"jis_roman_escape", 8, "\x1B(J", 2, 0, 3, k_class_jis_escape, 0},
    {"jis_kana_escape", 8, "\x1B(I", 0, 0, 3, k_class_jis_escape, 1},
    {"jis_long_escape", 8, "\x1B&@\x1B$B", 0, 0, 6, k_class_jis_escape, 2},
    {"jis_escape_short", 8, "\x1B$", 0, 1, 0, 0, 0},
    {"jis_escape_unknown", 8, "\x1B$Z", 0, 2, 0, 0, 0},
    {"jis_shift_in", 8, "\x0F", 1, 0, 1, k_class_jis_shift_in, 0},
    {"jis_shift_out", 8, "\x0E", 0, 0, 1, k_class_jis_shift_out, 1},
    {"jis_kana", 8, "\x31", 1, 0, 1, k_class_jis_kana, 1},
    {"jis_kana_bad", 8, "\x70", 1, 4, 0, 0, 1},
    {"jis_kanji", 8, "\x30\x21", 2, 0, 2, k_class_double, 2},
    {"jis_kanji_cut", 8, "\x30", 2, 5, 0, 0, 2},
    {"jis_kanji_bad", 8, "\x30\x0A", 2, 6, 0, 0, 2},
    {"jis_roman_high", 8, "\xB0", 0, 3, 0, 0, 0},
};

class classifiers : public ::testing::TestWithParam<class_case> {};

TEST_P(classifiers, give_result_length_class_and_mode) {
    const auto& c = GetParam();
    // mode starts from the row so that the JIS classifier sees its shift state. r starts at -1, so
    // a call that never sets it fails the result check.
    std::int32_t len = 0;
    int cls = 0, mode = c.mode_in, r = -1;
    auto n = static_cast<std::int32_t>(c.bytes.size());
    switch (c.code) {
    case 1:
        r = classify_ascii(c.bytes.data(), n, &len, &cls);
        break;
    case 2:
        r = classify_euc(c.bytes.data(), n, &len, &cls);
        break;
    case 4:
        r = classify_sjis(c.bytes.data(), n, &len, &cls);
        break;
    default:
        // Only the JIS classifier reads and updates the mode. The other codes never receive it,
        // which is why their rows give the same mode in and out.
        r = classify_jis(c.bytes.data(), n, &mode, &len, &cls);
        break;
    }
    EXPECT_EQ(r, c.result);
    if (r == 0) {
        EXPECT_EQ(len, c.length);
        EXPECT_EQ(cls, c.cls);
    }
    EXPECT_EQ(mode, c.mode_out);
}

// Each case is named by its label, so a failure points at its row.
INSTANTIATE_TEST_SUITE_P(table, classifiers, ::testing::ValuesIn(k_classes),
                         [](const auto& i) { return std::string(i.param.label); });

// The buffer check skips plain runs with its own loops: it must agree with
// walking the classifiers one character at a time, on any bytes.
int reference_check(int kind, const std::string& s, int* mode) {
    // own becomes true once a character belonging to the code is seen. For ASCII that is any plain
    // character; for the other codes it is any class that is neither plain nor a line end.
    bool own = false;
    std::int32_t i = 0, n = static_cast<std::int32_t>(s.size());
    while (i < n) {
        std::int32_t len = 0;
        int cls = 0, r;
        switch (kind) {
        case 1:
            r = classify_ascii(s.data() + i, n - i, &len, &cls);
            break;
        case 2:
            r = classify_euc(s.data() + i, n - i, &len, &cls);
            break;
        case 4:
            r = classify_sjis(s.data() + i, n - i, &len, &cls);
            break;
        default:
            r = classify_jis(s.data() + i, n - i, mode, &len, &cls);
            break;
        }
        // A classifier failure r is returned as r + 1, so it cannot be mistaken for 0 (own
        // characters found) or 1 (nothing of its own).
        if (r != 0) return r + 1;
        bool ascii_class = cls == k_class_plain || is_line_end_class(cls);
        own |= kind == 1 ? cls == k_class_plain : !ascii_class;
        i += len;
    }
    // Example: EUC "ab\xB0\xA1" gives 0 through the kanji. EUC "ab\r\n" gives 1. EUC "\xB0" gives
    // 2, from the cut result 1.
    return own ? 0 : 1;
}

TEST(check_buffer, agrees_with_the_classifiers_on_random_text) {
    // The fixed seed makes every round reproducible from the round number printed on failure.
    std::mt19937 gen(12345);
    // Bytes drawn from a mix that makes every code's characters likely.
    const std::string alphabet = std::string("ab \t\r\n\x1B$(B@I\x0E\x0F!0~") +
                                 "\x8E\x8F\xA1\xB0\xDE\xFE\x81\x95\x5C\x9F\xE0\xFC\x7F\x80\xA0\xFF";
    // 20000 texts of 0 to 11 bytes, each checked under all four codes.
    for (int round = 0; round < 20000; ++round) {
        std::string s;
        int n = static_cast<int>(gen() % 12);
        for (int k = 0; k < n; ++k)
            s += alphabet[gen() % alphabet.size()];
        for (int kind : {1, 2, 4, 8}) {
            // Each code gets fresh JIS modes starting at 0, one for the reference and one for
            // check_buffer.
            int m1 = 0, m2 = 0;
            std::int32_t pending = 0;
            int expect = reference_check(kind, s, &m1);
            // true marks the text as the last chunk, so a character cut at its end counts as a
            // failure instead of waiting.
            int got = check_buffer(kind, s.data(), static_cast<std::int32_t>(s.size()), true,
                                   &pending, &m2);
            ASSERT_EQ(got, expect) << "kind " << kind << " round " << round;
        }
    }
}

TEST(check_buffer, a_character_cut_by_the_chunk_end_waits_for_the_next_chunk) {
    // pending starts at -1 so the test sees check_buffer overwrite it.
    std::int32_t pending = -1;
    int mode = 0;
    // This chunk is not the last, so the lone Shift-JIS lead byte is held back as 1 pending byte.
    // Only "ab" is judged, and it holds nothing of Shift-JIS, giving 1.
    EXPECT_EQ(check_buffer(4, "ab\x95", 3, false, &pending, &mode), 1);
    EXPECT_EQ(pending, 1);
    // The same bytes given as the last chunk: the cut character now fails, and 1 from
    // classify_sjis plus one gives 2.
    EXPECT_EQ(check_buffer(4, "ab\x95", 3, true, &pending, &mode), 2);
    // The EUC kanji is a character of EUC's own, so the result is 0, while the trailing lead byte
    // waits.
    EXPECT_EQ(check_buffer(2, "\xB0\xA1\xB0", 3, false, &pending, &mode), 0);
    EXPECT_EQ(pending, 1);
    // Both bytes of the unfinished escape wait, leaving only "a" to judge.
    EXPECT_EQ(check_buffer(8, "a\x1B$", 3, false, &pending, &mode), 1);
    EXPECT_EQ(pending, 2);
    EXPECT_EQ(mode, 0) << "the cut escape has not switched yet";
}

struct detect_case {
    const char* label;
    std::string bytes;
    int kind;
};

// Kinds use the bit values 1 ASCII, 2 EUC, 4 Shift-JIS and 8 JIS. So 6 means the bytes fit EUC and
// Shift-JIS alike, and 0 means no code is named.
const detect_case k_detects[] = {
    {"ascii_letters", "hello world\r\n", 1},
    {"only_line_ends", "\r\n\r\n", 0},
    {"jis", "\x1B$B\x30\x21\x1B(B\r\n", 8},
    {"sjis_only", "\x95\x5C\x8E\xA6\r\n", 4}, // 表示: trail 0x5C is not EUC
    {"euc_only", "\xB0\xA1\xB0\xFE\r\n", 2},  // cell 0x7E gives 0xFE: no Shift-JIS trail
    {"both_codes", "\xE0\xA1\xE0\xA1", 6},    // every byte 0xA1..0xFE and valid lead/trail pairs
    {"sjis_kana_line", "\xB1\xB2\xB3", 4},    // ｱｲｳ: EUC needs pairs > 0xA0
    {"nul_byte", std::string("ab\0cd", 5), 0},
    {"control_char", "ab\x0C", 0},
    {"truncated_sjis", "\x95\x5C\x95", 0},
    {"jis_unknown_escape", "\x1B$Zab", 0},
};

class detection : public ::testing::TestWithParam<detect_case> {};

// Each text is detected twice, once from a file and once from memory, and both must name the same
// kind.
TEST_P(detection, names_the_code_or_undecided) {
    testsupport::temp_dir d;
    std::string p = d.write("t", GetParam().bytes);
    int kind = -1;
    ASSERT_EQ(detect_code(p.c_str(), &kind), 0);
    EXPECT_EQ(kind, GetParam().kind);
    ASSERT_EQ(detect_bytes(GetParam().bytes.data(), static_cast<long long>(GetParam().bytes.size()),
                           &kind),
              0);
    EXPECT_EQ(kind, GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(files, detection, ::testing::ValuesIn(k_detects),
                         [](const auto& i) { return std::string(i.param.label); });

TEST(detect_code, empty_missing_and_chunk_boundaries) {
    testsupport::temp_dir d;
    int kind = -1;
    // An empty or missing file returns -1 and a null path returns -2; kind is not checked after
    // these calls.
    EXPECT_EQ(detect_code(d.write("empty", "").c_str(), &kind), -1);
    EXPECT_EQ(detect_code(d.file("missing").c_str(), &kind), -1);
    EXPECT_EQ(detect_code(nullptr, &kind), -2);
    // Shift-JIS characters straddling every chunk boundary, and a file whose
    // size is an exact number of chunks.
    for (std::size_t size : {std::size_t(1) << 16, (std::size_t(1) << 17) + 1}) {
        std::string text = "x";
        while (text.size() + 2 <= size)
            text += "\x95\x5C";
        if (text.size() < size) text += "y";
        ASSERT_EQ(detect_code(d.write("big", text).c_str(), &kind), 0);
        EXPECT_EQ(kind, 4) << size;
    }
    // A lead byte cut off at the very end of a chunk-sized file.
    std::string cut = std::string((1 << 16) - 1, 'a') + "\x95";
    ASSERT_EQ(detect_code(d.write("cut", cut).c_str(), &kind), 0);
    EXPECT_EQ(kind, 0);
}

} // namespace
