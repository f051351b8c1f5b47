// Files through the matcher: code detection and conversion in memory, and
// the results of files that cannot be read.
#include "grep_support.h"
#include "support/temp_dir.h"

#include "textcode/code_kinds.h"
#include "textcode/convert.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using greptest::found_line;
using greptest::groups;
using greptest::recorder;
using greptest::word;
using testsupport::temp_dir;

// The word every code case writes, in the Shift-JIS form in which its lines must reach the
// matcher.
const std::string k_tokyo_sjis = "\x93\x8c\x8b\x9e";

// Runs grep_file both ways (skimming and line by line); they must agree.
std::vector<found_line> grep_file(const groups& gs, const std::string& path, int expected_code = 0,
                                  void (*setup)(recorder&) = nullptr) {
    std::vector<found_line> out[2];
    for (int skim = 0; skim < 2; ++skim) {
        recorder r;
        r.skim = skim != 0;
        if (setup) setup(r);
        r.new_words();
        greptest::fill(*r.words(), gs);
        EXPECT_EQ(r.grep_file(path.c_str()), expected_code) << "skim " << skim;
        out[skim] = r.lines;
    }
    EXPECT_EQ(out[0], out[1]) << "skimming changed the result";
    return out[1];
}

struct code_case {
    const char* name;
    std::string bytes;
    // Needed because one case puts many lines before the sample.
    std::int32_t first_line; // number of the line holding 東京 alone
};

void PrintTo(const code_case& c, std::ostream* os) {
    *os << c.name;
}

class every_code : public ::testing::TestWithParam<code_case> {};

// The text "x", "東京", "ｱｲ東京" in each code gives the same Shift-JIS lines.
TEST_P(every_code, same_lines_as_shift_jis) {
    temp_dir dir;
    const std::string path = dir.write("t.txt", GetParam().bytes);
    const std::int32_t n = GetParam().first_line;
    const std::vector<found_line> expected = {
        {n, k_tokyo_sjis, {{0, 4}}},
        {n + 1, "\xb1\xb2" + k_tokyo_sjis, {{2, 4}}},
    };
    // Whatever the code on disk, the matcher sees the same Shift-JIS lines, so one key and the
    // same offsets fit every case, and the line x never hits.
    EXPECT_EQ(grep_file({{word{k_tokyo_sjis}}}, path), expected);
    // The one-byte key hits only at offset 1 of the second sample line, never inside the two-byte
    // characters.
    const std::vector<found_line> kana = {{n + 1, "\xb1\xb2" + k_tokyo_sjis, {{1, 1}}}};
    EXPECT_EQ(grep_file({{word{"\xb2"}}}, path), kana);
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// The CR LF case has no final line end. The long EUC case puts 2000 lines before the sample, so
// its sample lines are numbered 2001 and 2002.
INSTANTIATE_TEST_SUITE_P(
    wordgrep, every_code,
    ::testing::Values(
        code_case{"sjis", "x\n\x93\x8c\x8b\x9e\n\xb1\xb2\x93\x8c\x8b\x9e\n", 1},
        code_case{"sjis_crlf", "x\r\n\x93\x8c\x8b\x9e\r\n\xb1\xb2\x93\x8c\x8b\x9e", 1},
        code_case{"euc", "x\n\xc5\xec\xb5\xfe\n\x8e\xb1\x8e\xb2\xc5\xec\xb5\xfe\n", 1},
        // Long enough that the file's start does not decide alone.
        code_case{"euc_after_long_start",
                  repeat("\xa4\xa2\xa4\xa4\n", 2000) +
                      "x\n\xc5\xec\xb5\xfe\n\x8e\xb1\x8e\xb2\xc5\xec\xb5\xfe\n",
                  2001},
        code_case{"jis", "x\n\x1b$BEl5~\x1b(B\n\x1b(I12\x1b$BEl5~\x1b(B\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(wordgrep, text_valid_as_both_codes_is_read_as_shift_jis) {
    // 0xB1 0xB2 is ｱｲ in Shift-JIS and one kanji in EUC-JP.
    temp_dir dir;
    const std::string path = dir.write("both.txt", "\xb1\xb2\n");
    // Read as Shift-JIS, the line is two one-byte characters, so a key of the first byte hits at
    // offset 0 with length 1.
    const std::vector<found_line> expected = {{0, "\xb1\xb2", {{0, 1}}}};
    EXPECT_EQ(grep_file({{word{"\xb1"}}}, path), expected);
}

TEST(wordgrep, euc_shift3_characters_change_the_text) {
    // 東 丂(JIS X 0212, becomes 〓) 京, then 東, a lone shift-3 byte (dropped), A, 京.
    temp_dir dir;
    const std::string path = dir.write("s3.txt", "\xc5\xec\x8f\xb0\xa1\xb5\xfe\n\xc5\xec\x8f"
                                                 "A\xb5\xfe\n");
    // The replacement takes two bytes, so it sits at offset 2, between the two converted words.
    const std::vector<found_line> geta = {{0, "\x93\x8c\x81\xac\x8b\x9e", {{2, 2}}}};
    EXPECT_EQ(grep_file({{word{"\x81\xac"}}}, path), geta);
    // The lone byte is dropped, so the characters around it join into a five-byte line, and a key
    // spanning the join hits at 0 with length 3.
    const std::vector<found_line> joined = {{1,
                                             "\x93\x8c"
                                             "A\x8b\x9e",
                                             {{0, 3}}}};
    EXPECT_EQ(grep_file({{word{"\x93\x8c"
                               "A"}}},
                        path),
              joined);
}

// By default the file is converted and the raw EUC key finds nothing. With convert false, or
// input_code 4, the raw bytes are searched and the key hits at 0. input_code 2 yields the
// converted line.
TEST(wordgrep, conversion_can_be_switched_off_or_forced) {
    temp_dir dir;
    // あ東京 in EUC-JP; its raw bytes hold あ's EUC form a4a2.
    const std::string path = dir.write("e.txt", "\xa4\xa2\xc5\xec\xb5\xfe\n");
    const groups euc_a = {{word{"\xa4\xa2"}}};
    EXPECT_TRUE(grep_file(euc_a, path).empty());
    const auto raw = grep_file(euc_a, path, 0, [](recorder& r) { r.convert = false; });
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0].hits, (std::vector<t_grephit>{{0, 2}}));
    const auto as_sjis = grep_file(euc_a, path, 0, [](recorder& r) { r.input_code = 4; });
    EXPECT_EQ(as_sjis, raw);
    // The Shift-JIS あ after conversion.
    const auto forced =
        grep_file({{word{"\x82\xa0"}}}, path, 0, [](recorder& r) { r.input_code = 2; });
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced[0].text, "\x82\xa0" + k_tokyo_sjis);
}

// Only the part before the zero byte is searched: the second line ends at the zero, and key three
// is never reached.
TEST(wordgrep, binary_file_ends_at_its_first_zero_byte) {
    temp_dir dir;
    static const char bytes[] = "key one\n\x01\x02key\0\xff key three\n";
    const std::string path = dir.write("bin", std::string(bytes, sizeof bytes - 1));
    const auto found = grep_file({{word{"key"}}}, path);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].number, 1);
    EXPECT_EQ(found[1].text, "\x01\x02key");
}

// A missing file, a folder and an empty path give k_grep_unreadable, and an empty file gives
// k_grep_empty_text. Both walks must return the code.
TEST(wordgrep, files_that_cannot_be_read) {
    temp_dir dir;
    const groups gs = {{word{"a"}}};
    grep_file(gs, dir.file("missing.txt"), k_grep_unreadable);
    grep_file(gs, dir.path(), k_grep_unreadable); // a folder
    grep_file(gs, dir.write("empty.txt", ""), k_grep_empty_text);
    grep_file(gs, "", k_grep_unreadable);

    const std::string locked = dir.write("locked.txt", "a\n");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    // A file without permissions is tested only when opening it really fails, since some users can
    // read it anyway.
    if (std::ifstream(locked).good()) GTEST_SKIP() << "permissions do not stop this user";
    grep_file(gs, locked, k_grep_unreadable);
}

TEST(wordgrep, file_larger_than_the_first_buffer) {
    temp_dir dir;
    // The repeated lines are numbered 0 to 299999, so the key's line is 300000, at the end of
    // about 3 MB.
    std::string text = repeat("\x82\xa0\x82\xa2 line\n", 300000); // about 3 MB
    text += "last key\n";
    const std::string path = dir.write("big.txt", text);
    const auto found = grep_file({{word{"key"}}}, path);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].number, 300000);
}

// Converts with the library converter into a buffer of twice the input size plus 16, then trims it
// to the bytes written. The test fails if the conversion gives an error.
std::string sjis_to_euc(const std::string& sjis) {
    std::string block(sjis.size() * 2 + 16, '\0');
    t_text_sink sink(block.data(), static_cast<std::int32_t>(block.size()));
    EXPECT_EQ(convert_codes(sjis.data(), static_cast<std::int32_t>(sjis.size()), k_code_sjis,
                            k_code_euc, k_eol_keep, sink),
              0);
    block.resize(static_cast<std::size_t>(sink.written()));
    return block;
}

TEST(wordgrep, euc_file_gives_the_lines_of_its_shift_jis_twin) {
    // Random texts written in Shift-JIS and in EUC-JP; each starts with あ京,
    // which makes the Shift-JIS file invalid as EUC-JP and the other way round.
    const std::vector<std::string> pieces = {
        "\x82\xa0", "\x83\x41", "\x93\x8c", "\x8b\x9e", "\x82\x60", "\x82\x81", "a",    "A", "b",
        " ",        "\t",       "`",        "\xb1",     "\xb6\xde", "\n",       "\r\n", "\r"};
    // The last three pieces are line ends, so keys are built only from the others and never hold
    // one.
    const std::size_t keyable = pieces.size() - 3;
    std::mt19937 rng(7);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    temp_dir dir;
    for (int round = 0; round < 300; ++round) {
        std::string sjis = "\x82\xa0\x8b\x9e";
        for (std::size_t i = 0, n = 1 + pick(60); i < n; ++i)
            sjis += pieces[pick(pieces.size())];
        groups gs(1 + pick(2));
        for (auto& g : gs) {
            for (std::size_t i = 0, n = 1 + pick(2); i < n; ++i) {
                word w;
                for (std::size_t j = 0, len = 1 + pick(3); j < len; ++j)
                    w.key += pieces[pick(keyable)];
                // Escapes stay off here, so keys are searched as written.
                w.kind = static_cast<std::int32_t>(pick(4));
                w.exclude = pick(5) == 0;
                w.ignore_case = pick(3) == 0;
                w.ignore_width = pick(3) == 0;
                g.push_back(w);
            }
        }
        // Each round writes both files, and the EUC-JP file must give exactly the line numbers,
        // texts and hits of the Shift-JIS one.
        const auto from_sjis = grep_file(gs, dir.write("s.txt", sjis));
        const auto from_euc = grep_file(gs, dir.write("e.txt", sjis_to_euc(sjis)));
        ASSERT_EQ(from_euc, from_sjis)
            << "round " << round << " [" << greptest::printable(sjis) << "]";
    }
}

} // namespace
