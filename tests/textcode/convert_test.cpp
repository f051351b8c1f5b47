/*
 * Tests convert_codes, convert_line_ends and convert_file on small byte-exact cases, on error
 * codes, and on large files. Code conversion is checked against fixed pairs, against the system
 * iconv for all JIS X 0208 characters from EUC to CP932, and by round trips. File conversion must
 * equal a single in-memory convert_codes run however the file is split. It must also leave the
 * source untouched, and on failure it must keep an existing target and leave no extra files.
 */
#include "convert_in_memory.h"
#include "support/temp_dir.h"
#include "textcode/code_kinds.h"
#include "textcode/convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iconv.h>
#include <string>

namespace {

// Converts into a fixed 4096-byte block, which is large enough for the short texts here. The call
// must return 0, and only the written bytes are returned.
std::string convert_mem(const std::string& in, int from, int to, int eol = k_eol_keep) {
    char block[4096];
    t_text_sink sink(block, sizeof block);
    int r = convert_codes(in.data(), static_cast<std::int32_t>(in.size()), from, to, eol, sink);
    EXPECT_EQ(r, 0);
    return std::string(block, static_cast<std::size_t>(sink.written()));
}

// Codes are given as numbers: 2 EUC, 4 Shift-JIS and 8 JIS, as the row labels show.
struct pair_case {
    const char* label;
    int from, to;
    std::string in, out;
};

// 亜 is JIS 0x3021, Shift-JIS 0x889F, EUC 0xB0A1; ｱ is Shift-JIS 0xB1.
const pair_case k_pairs[] = {
    {"euc_to_sjis", 2, 4, "a\xB0\xA1\x8E\xB1z", "a\x88\x9F\xB1z"},
    {"sjis_to_euc", 4, 2, "a\x88\x9F\xB1z", "a\xB0\xA1\x8E\xB1z"},
    {"sjis_to_jis_ends_ascii", 4, 8, "a\x88\x9F\xB1z", "a\x1B$B\x30\x21\x1B(I\x31\x1B(Bz"},
    {"sjis_to_jis_ends_kanji", 4, 8, "a\x88\x9F", "a\x1B$B\x30\x21\x1B(J"},
    {"jis_to_sjis", 8, 4, "\x1B$B\x30\x21\x1B(B", "\x88\x9F"},
    {"jis_shift_out_kana", 8, 4,
     "\x0E\x31\x0F"
     "a",
     "\xB1"
     "a"},
    {"euc_to_jis", 2, 8, "\xB0\xA1\x8E\xB1", "\x1B$B\x30\x21\x1B(I\x31\x1B(J"},
    {"jis_to_euc", 8, 2, "\x1B$B\x30\x21\x1B(I\x31\x1B(B", "\xB0\xA1\x8E\xB1"},
    {"sjis_5c_trail", 4, 2, "\x95\x5C", "\xC9\xBD"},
    {"euc_x0212_becomes_geta", 2, 4, "\x8F\xB0\xA1x", "\x81\xACx"},
    {"euc_lone_shift3_dropped", 2, 4, "a\x8F", "a"},
    {"sjis_user_area_becomes_geta", 4, 2, "\xF0\x40", "\xA2\xAE"},
    {"nul_bytes_kept", 4, 2, std::string("a\0\x88\x9F", 4), std::string("a\0\xB0\xA1", 4)},
    {"jis_unknown_escape_kept", 8, 4, "\x1B$Zb", "\x1B$Zb"},
};

class code_pairs : public ::testing::TestWithParam<pair_case> {};

TEST_P(code_pairs, convert_byte_exact) {
    // Line ends are kept, so only the character bytes change. For example, Shift-JIS 0x88 0x9F
    // becomes EUC 0xB0 0xA1, and in JIS it is wrapped in ESC $ B and a return to Roman.
    const auto& c = GetParam();
    EXPECT_EQ(convert_mem(c.in, c.from, c.to), c.out);
}

INSTANTIATE_TEST_SUITE_P(table, code_pairs, ::testing::ValuesIn(k_pairs),
                         [](const auto& i) { return std::string(i.param.label); });

TEST(convert_codes, line_ends_become_the_target_and_pairs_are_checked) {
    // CR, LF, CR LF and a CR run before LF each become one CR LF, so "d\r\r\ne" gives "d\r\ne".
    EXPECT_EQ(convert_mem("a\rb\nc\r\nd\r\r\ne", 2, 4, k_eol_crlf), "a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_EQ(convert_mem("a\r\nb", 4, 2, k_eol_lf), "a\nb");
    EXPECT_EQ(convert_mem("a\r\nb", 4, 2, k_eol_keep), "a\r\nb");
    // JIS returns to Roman before a line end.
    EXPECT_EQ(convert_mem("\x88\x9F\r\n", 4, 8, k_eol_lf), "\x1B$B\x30\x21\x1B(B\n");
    char block[16];
    t_text_sink sink(block, sizeof block);
    // Argument errors give -1: a source code equal to the target, an ASCII source, and an unknown
    // line-end value.
    EXPECT_EQ(convert_codes("a", 1, 4, 4, 0, sink), -1);
    EXPECT_EQ(convert_codes("a", 1, 1, 4, 0, sink), -1);
    EXPECT_EQ(convert_codes("a", 1, 4, 2, 0x1110, sink), -1);
    t_text_sink small(block, 4);
    // The 4-byte sink takes at most 3 bytes, so six bytes of output give -4.
    EXPECT_EQ(convert_codes("abcdef", 6, 4, 2, 0, small), -4) << "a block keeps one byte free";
}

// Every JIS X 0208 character: our EUC to Shift-JIS equals the system's
// converter, and Shift-JIS survives the trips through JIS and EUC.
TEST(convert_codes, all_jis_x0208_characters_match_iconv_and_round_trip) {
    // The system converter supplies the expected Shift-JIS, through its CP932 table.
    iconv_t cd = iconv_open("CP932", "EUC-JP");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string euc, expected;
    // Rows 0xA1..0xF4 and cells 0xA1..0xFE cover the JIS X 0208 range in EUC. Codes that iconv
    // rejects, or maps to anything other than two bytes, are left out, so only characters both
    // sides know are compared.
    for (int row = 0xA1; row <= 0xF4; ++row) {
        for (int cell = 0xA1; cell <= 0xFE; ++cell) {
            char in[2] = {static_cast<char>(row), static_cast<char>(cell)};
            char out[8];
            char* ip = in;
            char* op = out;
            size_t il = 2, ol = sizeof out;
            // Resetting the converter's state before each character keeps one rejected code from
            // affecting the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || op - out != 2) continue;
            euc.append(in, 2);
            expected.append(out, 2);
        }
    }
    iconv_close(cd);
    // More than 6800 characters (13600 bytes) must be collected, or the comparison would cover too
    // little of the set.
    ASSERT_GT(euc.size(), 2u * 6800) << "the reference knows the whole set";
    std::string sjis = convert_in_memory(euc, k_code_euc, k_code_sjis);
    ASSERT_EQ(sjis.size(), expected.size());
    // Compared two bytes at a time, so a failure names the EUC code in hex.
    for (std::size_t i = 0; i < sjis.size(); i += 2)
        EXPECT_EQ(sjis.substr(i, 2), expected.substr(i, 2))
            << "EUC " << std::hex
            << (static_cast<unsigned>(static_cast<unsigned char>(euc[i])) << 8 |
                static_cast<unsigned char>(euc[i + 1]));
    // Round trips: Shift-JIS through JIS and through EUC, and EUC through JIS, must each come back
    // unchanged.
    EXPECT_EQ(convert_in_memory(convert_in_memory(sjis, k_code_sjis, k_code_jis), k_code_jis,
                                k_code_sjis),
              sjis);
    EXPECT_EQ(convert_in_memory(convert_in_memory(sjis, k_code_sjis, k_code_euc), k_code_euc,
                                k_code_sjis),
              sjis);
    EXPECT_EQ(
        convert_in_memory(convert_in_memory(euc, k_code_euc, k_code_jis), k_code_jis, k_code_euc),
        euc);
}

struct eol_case {
    const char* label;
    std::string in;
    int eol;
    std::string out;
};

// Example: "a\r\rb" to CR LF gives a line, an empty line and "b". The line holding "b" is closed
// because the input is final, while "a\r\n" to LF writes nothing after its last line end.
const eol_case k_eols[] = {
    {"last_line_gets_an_end", "a\nb", k_eol_crlf, "a\r\nb\r\n"},
    {"empty_tail_writes_nothing", "a\r\n", k_eol_lf, "a\n"},
    {"cr_run_before_lf_is_one", "a\r\r\nb\r", k_eol_lf, "a\nb\n"},
    {"cr_cr_x_has_an_empty_line", "a\r\rb", k_eol_crlf, "a\r\n\r\nb\r\n"},
    {"lone_lead_does_not_eat_lf", "\x88\nb", k_eol_crlf, "\x88\r\nb\r\n"},
    {"5c_trail_kept", "\x83\x5C\n", k_eol_cr, "\x83\x5C\r"},
    {"zero_byte_is_text", std::string("a\0b\nc", 5), k_eol_crlf, std::string("a\0b\r\nc\r\n", 8)},
};

class line_ends : public ::testing::TestWithParam<eol_case> {};

TEST_P(line_ends, are_rewritten) {
    const auto& c = GetParam();
    char block[256];
    t_text_sink sink(block, sizeof block);
    ASSERT_EQ(
        convert_line_ends(c.in.data(), static_cast<std::int32_t>(c.in.size()), true, c.eol, sink),
        0);
    EXPECT_EQ(std::string(block, static_cast<std::size_t>(sink.written())), c.out);
}

INSTANTIATE_TEST_SUITE_P(table, line_ends, ::testing::ValuesIn(k_eols),
                         [](const auto& i) { return std::string(i.param.label); });

TEST(convert_line_ends, errors) {
    char block[4];
    t_text_sink sink(block, sizeof block);
    // Null input and line-end value 0 give -1, a full 4-byte block gives -4, and a failed write to
    // a stream gives -3.
    EXPECT_EQ(convert_line_ends(nullptr, 1, true, k_eol_crlf, sink), -1);
    EXPECT_EQ(convert_line_ends("a", 1, true, 0, sink), -1);
    EXPECT_EQ(convert_line_ends("abcdef", 6, true, k_eol_crlf, sink), -4);
    // /dev/full opens but fails every write; where it cannot be opened, the stream case is
    // skipped.
    if (std::FILE* full = std::fopen("/dev/full", "wb")) {
        t_text_sink s2(full);
        EXPECT_EQ(convert_line_ends("abc", 3, true, k_eol_crlf, s2), -3);
        std::fclose(full);
    }
}

using testsupport::temp_dir;

// Source code 0 asks convert_file to detect the code. Here it finds JIS and writes Shift-JIS with
// CR LF line ends.
TEST(convert_file, detects_converts_and_never_touches_the_source) {
    temp_dir d;
    std::string src = d.write("src.txt", "\x1B$B\x30\x21\x1B(B\nx\n");
    std::string dst = d.file("dst.txt");
    ASSERT_EQ(convert_file(src.c_str(), dst.c_str(), 0, k_code_sjis, k_eol_crlf), 0);
    EXPECT_EQ(temp_dir::read(dst), "\x88\x9F\r\nx\r\n");
    EXPECT_EQ(temp_dir::read(src), "\x1B$B\x30\x21\x1B(B\nx\n");
    // ASCII and "both codes" text only get their line ends rewritten, and
    // the last line gets one.
    std::string both = d.write("both.txt", "\xE0\xA1\nq");
    ASSERT_EQ(convert_file(both.c_str(), dst.c_str(), 0, k_code_euc, k_eol_crlf), 0);
    EXPECT_EQ(temp_dir::read(dst), "\xE0\xA1\r\nq\r\n");
    // The directory holds only src.txt, dst.txt and both.txt, so no temporary file remains.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 3)
        << "no temporary left";
}

// Files are converted in pieces that end after a line feed: the result must
// be the one of converting the whole text at once, whatever the pieces.
TEST(convert_file, large_files_in_pieces_equal_the_whole_conversion) {
    // Texts large enough to be split into pieces: 120000 kanji lines, a 3 MiB line before the only
    // LF, 300000 lines ended by a lone CR, and 600000 JIS lines under a single kanji escape.
    temp_dir d;
    std::string kanji_lines, long_line, cr_only;
    for (int i = 0; i < 120000; ++i)
        kanji_lines += "\x88\x9F" + std::to_string(i) + "\xB1\r\n";
    long_line = std::string(3 << 20, 'a') + "\x88\x9F\n" + std::string(5, 'b');
    for (int i = 0; i < 300000; ++i)
        cr_only += "x\x88\x9F\r";
    // JIS whose kanji mode runs on across line feeds: the mode must carry
    // from one piece to the next.
    std::string jis_kanji = "\x1B$B";
    for (int i = 0; i < 600000; ++i)
        jis_kanji += "0!\n";
    // text refers to one of the strings above, and from defaults to Shift-JIS.
    struct piece_case {
        const char* name;
        const std::string& text;
        int to;
        int from = k_code_sjis;
    };
    for (const piece_case& c :
         {piece_case{"kanji_lines_to_jis", kanji_lines, k_code_jis},
          piece_case{"kanji_lines_to_euc", kanji_lines, k_code_euc},
          piece_case{"long_line", long_line, k_code_jis},
          piece_case{"cr_only", cr_only, k_code_euc},
          piece_case{"jis_mode_across_pieces", jis_kanji, k_code_sjis, k_code_jis}}) {
        SCOPED_TRACE(c.name);
        std::string src = d.write("src", c.text);
        ASSERT_EQ(convert_file(src.c_str(), d.file("dst").c_str(), c.from, c.to, k_eol_lf), 0);
        // The whole text in one call, with room for three output bytes per input byte plus 64.
        std::string whole(c.text.size() * 3 + 64, '\0');
        t_text_sink sink(whole.data(), static_cast<std::int32_t>(whole.size()));
        ASSERT_EQ(convert_codes(c.text.data(), static_cast<std::int32_t>(c.text.size()), c.from,
                                c.to, k_eol_lf, sink),
                  0);
        whole.resize(static_cast<std::size_t>(sink.written()));
        // Compared as a bool so a failure does not print strings many megabytes long.
        EXPECT_EQ(temp_dir::read(d.file("dst")) == whole, true);
        // Removed so the next case starts with no old target.
        std::filesystem::remove(d.file("dst"));
    }
    // Line ends only, in pieces: the last line still gets its line end.
    std::string src = d.write("src", kanji_lines + "tail");
    ASSERT_EQ(
        convert_file(src.c_str(), d.file("dst").c_str(), k_code_sjis, k_code_sjis, k_eol_crlf), 0);
    EXPECT_EQ(temp_dir::read(d.file("dst")), kanji_lines + "tail\r\n");
}

TEST(convert_file, failures_keep_an_existing_target_and_leave_nothing_behind) {
    temp_dir d;
    std::string src = d.write("src.txt", "abc\n");
    std::string dst = d.write("dst.txt", "precious");
    // Argument errors give -1: the same path for source and target, an ASCII source, an ASCII
    // target, line-end value 0, and a null source.
    EXPECT_EQ(convert_file(src.c_str(), src.c_str(), 4, k_code_euc, k_eol_crlf), -1) << "same file";
    EXPECT_EQ(convert_file(src.c_str(), dst.c_str(), 1, k_code_euc, k_eol_crlf), -1);
    EXPECT_EQ(convert_file(src.c_str(), dst.c_str(), 4, k_code_ascii, k_eol_crlf), -1);
    EXPECT_EQ(convert_file(src.c_str(), dst.c_str(), 4, k_code_euc, 0), -1);
    EXPECT_EQ(convert_file(nullptr, dst.c_str(), 4, k_code_euc, k_eol_crlf), -1);
    // When detection is asked for (source code 0), a missing or empty source gives -2.
    EXPECT_EQ(convert_file(d.file("gone").c_str(), dst.c_str(), 0, k_code_euc, k_eol_crlf), -2);
    EXPECT_EQ(convert_file(d.write("empty", "").c_str(), dst.c_str(), 0, k_code_euc, k_eol_crlf),
              -2);
    // When the code is given, a missing source or a target in a missing directory gives -3.
    EXPECT_EQ(convert_file(d.file("gone").c_str(), dst.c_str(), 4, k_code_euc, k_eol_crlf), -3);
    EXPECT_EQ(convert_file(src.c_str(), d.file("no/dir/t").c_str(), 4, k_code_euc, k_eol_crlf), -3);
    // The existing target keeps its bytes after every one of these failures.
    EXPECT_EQ(temp_dir::read(dst), "precious");
    // Only src.txt, dst.txt and the empty file remain; nothing else was created.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(d.path()), {}), 3);
}

} // namespace
