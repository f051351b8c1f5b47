// The line matcher: which lines match a keyword set and where the hits are,
// through grep_text, with and without the skipping of candidate-free lines.
#include "grep_support.h"

#include "textcode/equivalence.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

using greptest::excluded;
using greptest::found_line;
using greptest::groups;
using greptest::recorder;
using greptest::word;

// Builds a keyword of a given match kind, with every flag left off.
word kind(std::string key, std::int32_t k) {
    word w{std::move(key)};
    w.kind = k;
    return w;
}
word folded(std::string key, bool ignore_case, bool ignore_width) {
    word w{std::move(key)};
    w.ignore_case = ignore_case;
    w.ignore_width = ignore_width;
    return w;
}
word with_escapes(std::string key) {
    word w{std::move(key)};
    w.escapes = true;
    return w;
}

// Lines found in a text by both ways of walking it; they must agree.
std::vector<found_line> grep(const groups& gs, const std::string& text, int* result = nullptr) {
    // Runs the same set twice, line by line and then with skim set, each time with a fresh
    // recorder. result receives the code of the last run.
    std::vector<found_line> out[2];
    for (int skim = 0; skim < 2; ++skim) {
        recorder r;
        r.skim = skim != 0;
        r.new_words();
        greptest::fill(*r.words(), gs);
        const int code = r.grep_text(text.data(), static_cast<std::int32_t>(text.size()));
        if (result) *result = code;
        EXPECT_EQ(code, 0);
        out[skim] = r.lines;
    }
    // The skimmed run must find exactly the lines and hits of the plain one, so the one returned
    // result stands for both.
    EXPECT_EQ(out[0], out[1]) << "skimming changed the result";
    return out[1];
}

// hits lists the expected offset and length pairs within the line, in the order the matcher
// reports them.
struct line_case {
    const char* name;
    groups words;
    std::string line;
    std::optional<std::vector<t_grephit>> hits; // nullopt: the line does not match
};

void PrintTo(const line_case& c, std::ostream* os) {
    *os << c.name;
}

class one_line : public ::testing::TestWithParam<line_case> {};

TEST_P(one_line, matches_as_expected) {
    const line_case& c = GetParam();
    // The line between two others, so that line numbers and neighbours count.
    const std::string text = "-\r\n" + c.line + "\r\n-";
    const auto found = grep(c.words, text);
    if (!c.hits) {
        EXPECT_TRUE(found.empty());
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    // The line sits after one other, so its number counting from 0 is 1.
    EXPECT_EQ(found[0].number, 1);
    EXPECT_EQ(found[0].text, c.line);
    EXPECT_EQ(found[0].hits, *c.hits);
}

// Two groups: the first is met by abc or by xyz, and the second needs 123.
const groups k_abc_xyz_123 = {{word{"abc"}, word{"xyz"}}, {word{"123"}}};

// A line matches only when every group has a hit and no exclusion keyword occurs. Hits come
// keyword by keyword, group by group, not by position. A contains keyword reports every
// non-overlapping occurrence, head at most one at the start, tail one at the end, and whole only
// the whole line. A hit never starts on a second byte or splits a kana from its voicing mark.
// Escapes are decoded before matching. With folding, a hit's length can differ from the key's.
INSTANTIATE_TEST_SUITE_P(
    matcher, one_line,
    ::testing::Values(
        // Every group needs a hit.
        line_case{"groups_both_hit", k_abc_xyz_123, "abc 123", {{{0, 3}, {4, 3}}}},
        line_case{"second_group_missing", k_abc_xyz_123, "abc xyz", std::nullopt},
        line_case{"other_word_of_first_group", k_abc_xyz_123, "xyz 123", {{{0, 3}, {4, 3}}}},
        line_case{
            "hits_in_discovery_order", k_abc_xyz_123, "123 xyz abc", {{{8, 3}, {4, 3}, {0, 3}}}},
        // Exclusion keywords reject the line wherever they are.
        line_case{"exclusion_in_later_group",
                  {{word{"abc"}}, {word{"123"}, excluded("zz")}},
                  "abc 123 zz",
                  std::nullopt},
        line_case{
            "exclusion_before_hit", {{excluded("abc"), word{"123"}}}, "123 abc", std::nullopt},
        line_case{"exclusion_absent", {{excluded("zz"), word{"123"}}}, "123 abc", {{{0, 3}}}},
        line_case{
            "group_of_exclusions_only", {{word{"abc"}}, {excluded("zz")}}, "abc", std::nullopt},
        // Kinds.
        line_case{
            "contains_every_occurrence", {{word{"ab"}}}, "ab-ab-ab", {{{0, 2}, {3, 2}, {6, 2}}}},
        line_case{"contains_goes_on_after_hit", {{word{"aa"}}}, "aaaaa", {{{0, 2}, {2, 2}}}},
        line_case{"head_at_most_once", {{kind("ab", k_grep_head)}}, "ab-ab", {{{0, 2}}}},
        line_case{"head_elsewhere", {{kind("ab", k_grep_head)}}, "xab", std::nullopt},
        line_case{"whole_line", {{kind("abc", k_grep_whole)}}, "abc", {{{0, 3}}}},
        line_case{"whole_line_longer", {{kind("abc", k_grep_whole)}}, "abcd", std::nullopt},
        line_case{"tail", {{kind("ab", k_grep_tail)}}, "ab-ab", {{{3, 2}}}},
        // Shift-JIS steps: a hit never starts on a second byte.
        line_case{"tail_inside_double_byte", {{kind("`", k_grep_tail)}}, "\x83\x60", std::nullopt},
        line_case{"contains_skips_second_byte", {{word{"`"}}}, "\x83\x60`", {{{2, 1}}}},
        line_case{"voiced_kana_is_one_unit", {{word{"\xb6"}}}, "\xb6\xde", std::nullopt},
        line_case{"kana_without_mark", {{word{"\xb6"}}}, "\xb6\xb7\xb6", {{{0, 1}, {2, 1}}}},
        line_case{"lone_lead_byte_at_line_end", {{word{"\x82"}}}, "\x82\xa0\x82", {{{2, 1}}}},
        line_case{"overlapping_words", {{word{"abc"}, word{"bcd"}}}, "abcd", {{{0, 3}, {1, 3}}}},
        // Escapes.
        line_case{"escape_tab", {{with_escapes("a`tb")}}, "a\tb", {{{0, 3}}}},
        line_case{"escape_off_is_literal", {{word{"a`tb"}}}, "a`tb", {{{0, 4}}}},
        line_case{"escape_off_not_tab", {{word{"a`tb"}}}, "a\tb", std::nullopt},
        line_case{"escape_line_break_never_in_a_line", {{with_escapes("a`nb")}}, "a", std::nullopt},
        line_case{"escape_at_end", {{with_escapes("ab`")}}, "ab`", {{{0, 3}}}},
        // Folding.
        line_case{"width", {{folded("ABC", false, true)}}, "\x82\x60\x82\x61\x82\x62", {{{0, 6}}}},
        line_case{"width_needs_case_too",
                  {{folded("abc", false, true)}},
                  "\x82\x60\x82\x61\x82\x62",
                  std::nullopt},
        line_case{"case_and_width",
                  {{folded("abc", true, true)}},
                  "\x82\x60\x82\x61\x82\x62",
                  {{{0, 6}}}},
        line_case{"full_key_never_in_shorter_text",
                  {{folded("\x82\x60", false, true)}},
                  "A",
                  std::nullopt},
        line_case{"case_joins_kana",
                  {{folded("\x82\xa0\x82\xa2", true, false)}},
                  "x\x83\x41\x83\x43",
                  {{{1, 4}}}},
        line_case{"mixed_widths_each_hit",
                  {{folded("ab", false, true)}},
                  "\x82\x81\x82\x82"
                  "ab",
                  {{{0, 4}, {4, 2}}}},
        line_case{"voiced_kana_full_and_half",
                  {{folded("\xb6\xde", false, true)}},
                  "\x83\x4b\xb6\xde\xb6",
                  {{{0, 2}, {2, 2}}}},
        line_case{"kanji_only_byte_for_byte",
                  {{folded("\x93\x8c\x8b\x9e", true, true)}},
                  "\x93\x8c\x8b\x9e\x93\x73",
                  {{{0, 4}}}},
        line_case{"kanji_run_with_folded_letter",
                  {{folded("\x93\x8c\x8b\x9e"
                           "a",
                           true, true)}},
                  "\x93\x8c\x8b\x9e\x82\x60",
                  {{{0, 6}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(matcher, line_numbers_follow_every_kind_of_line_end) {
    // LF, CR, CR LF, CR CR LF (one line end) and CR CR x (two).
    const std::string text = "k0\nk1\rk2\r\nk3\r\r\nk4\r\rk6\n\nk8";
    const auto found = grep({{word{"k"}}}, text);
    std::vector<std::int32_t> numbers;
    for (const auto& f : found) {
        numbers.push_back(f.number);
        EXPECT_EQ(f.text, "k" + std::to_string(f.number));
    }
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1, 2, 3, 4, 6, 8}));
}

// Nothing after the zero byte is searched: the second line is cut at the zero and k2 is never
// reached.
TEST(matcher, walk_ends_at_a_zero_byte) {
    static const char bytes[] = "k0\nk1 before\0k1 after\nk2";
    const std::string text(bytes, sizeof bytes - 1);
    const auto found = grep({{word{"k"}}}, text);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[1].number, 1);
    EXPECT_EQ(found[1].text, "k1 before");
}

// A line of 3 MiB with the key at its start, at 1 MiB and three bytes from its end checks that the
// hit offsets stay exact far into one line.
TEST(matcher, very_long_line) {
    std::string line(3 << 20, 'x');
    for (std::size_t at : {std::size_t{5}, std::size_t{1} << 20, line.size() - 3})
        line.replace(at, 3, "key");
    const auto found = grep({{word{"key"}}}, "a\n" + line + "\nb");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].number, 1);
    EXPECT_EQ(found[0].hits,
              (std::vector<t_grephit>{
                  {5, 3}, {1 << 20, 3}, {static_cast<std::int32_t>(line.size()) - 3, 3}}));
}

// Each missing piece gives its own code: no keyword set, a set without groups, and null or
// zero-length text.
TEST(matcher, preconditions) {
    recorder r;
    EXPECT_EQ(r.grep_text("abc", 3), k_grep_no_words);
    r.new_words();
    EXPECT_EQ(r.grep_text("abc", 3), k_grep_no_group);
    greptest::fill(*r.words(), {{word{"a"}}});
    EXPECT_EQ(r.grep_text("abc", 0), k_grep_no_text);
    EXPECT_EQ(r.grep_text(nullptr, 3), k_grep_no_text);
    // An empty group, or a keyword without a key, lets no line through.
    r.words()->new_group();
    r.words()->reindex();
    // No line can meet an empty group, so the call succeeds but reports nothing.
    EXPECT_EQ(r.grep_text("abc", 3), 0);
    EXPECT_TRUE(r.lines.empty());
}

TEST(matcher, cancel_stops_before_the_next_line) {
    for (bool skim : {false, true}) {
        recorder r;
        r.skim = skim;
        r.new_words();
        greptest::fill(*r.words(), {{word{"k"}}});
        r.cancel_at = 1; // raised while line 1 is being reported
        EXPECT_EQ(r.grep_text("k\nk\nk\nk", 7), 0);
        ASSERT_EQ(r.lines.size(), 2u) << "skim " << skim;
        EXPECT_EQ(r.lines[1].number, 1);
    }
}

// ---- the matcher against the rules written out plainly

// The lines of a text as the line walk cuts them, up to a zero byte.
std::vector<std::string> reference_lines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (;;) {
        std::size_t i = pos;
        // A line ends at CR, LF or a zero byte.
        while (i < s.size() && s[i] != '\0' && s[i] != '\r' && s[i] != '\n')
            ++i;
        lines.push_back(s.substr(pos, i - pos));
        // A zero byte, or the end of the text, ends the walk.
        if (i >= s.size() || s[i] == '\0') break;
        std::size_t next = i + 1;
        // A run of CRs followed by LF is one line end, so "\r\r\n" is skipped whole. In "\r\rx"
        // only the first CR is skipped, so the second ends an empty line.
        if (s[i] == '\r') {
            std::size_t j = i + 1;
            while (j < s.size() && s[j] == '\r')
                ++j;
            if (j < s.size() && s[j] == '\n') next = j + 1;
        }
        // A line end as the last bytes gives no trailing empty line: "a\n" is one line, not two.
        if (next >= s.size()) break;
        pos = next;
    }
    return lines;
}

// Applies the rules one keyword at a time. A group is met when any of its keywords hits, and every
// hitting keyword adds its hits, in group and keyword order. An exclusion hit, or a group left
// unmet, rejects the line.
std::vector<found_line> reference_grep(const groups& gs, const std::string& text) {
    std::vector<found_line> out;
    const auto lines = reference_lines(text);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        const auto length = static_cast<std::int32_t>(line.size());
        std::vector<t_grephit> hits;
        bool rejected = false;
        for (const auto& g : gs) {
            bool found = false;
            for (const auto& w : g) {
                if (rejected) break;
                // The key is decoded only when escapes is set, matching what search_key gives the
                // matcher.
                const std::string key = w.escapes ? decode_escapes(w.key) : w.key;
                const auto k = static_cast<std::int32_t>(key.size());
                std::int32_t used = 0;
                // A negative result means no hit. used receives the matched length, which can
                // differ from the key length, as the width row shows with a three-byte key and a
                // six-byte hit.
                int at = equiv::match(w.kind, key.data(), k, line.data(), length, true,
                                      w.ignore_case, w.ignore_width, &used);
                if (at < 0) continue;
                // An exclusion rejects at its first hit, even when every earlier group has hit.
                if (w.exclude) {
                    rejected = true;
                    break;
                }
                found = true;
                hits.push_back({at, used});
                // Only the contains kind looks for more occurrences. Head, tail and whole report
                // one hit.
                if (w.kind != k_grep_any) continue;
                // Each search restarts after the end of the last hit, so hits never overlap. In
                // "aaaaa" with key "aa", this gives offsets 0 and 2 and leaves the fifth a.
                for (std::int32_t off = at + used; off < length;) {
                    int r = equiv::match(k_grep_any, key.data(), k, line.data() + off, length - off,
                                         true, w.ignore_case, w.ignore_width, &used);
                    if (r < 0) break;
                    hits.push_back({off + r, used});
                    off += r + used;
                }
            }
            // A group with no hit, including one made only of exclusions, rejects the line.
            if (!found) rejected = true;
            if (rejected) break;
        }
        // An empty list of groups never matches.
        if (!rejected && !gs.empty()) out.push_back({static_cast<std::int32_t>(n), line, hits});
    }
    return out;
}

// Compares the matcher with reference_grep on 3000 random texts, built from pieces that cover
// two-byte characters, kana, back quotes and every kind of line end, with random groups, kinds and
// flags. A zero byte is inserted in about one text in twenty.
TEST(matcher, agrees_with_the_plain_rules_on_random_texts) {
    // Pieces that exercise units, folding and line ends.
    const std::vector<std::string> text_pieces = {
        "a",        "b",        "A",        "\x82\x81", "\x82\x60", "\xb6", "\xde",
        "\xb6\xde", "\x83\x4b", "\x83\x60", "`",        "\t",       " ",    "\x82\xa0",
        "\x83\x41", "\x93\x8c", "\x82",     "\n",       "\r",       "\r\n", "\r\r\n"};
    const std::vector<std::string> key_pieces = {"a",        "b",    "A",   "\x82\x81", "\xb6",
                                                 "\xb6\xde", "`",    "`t",  "\x83\x60", "\x82\xa0",
                                                 "\x93\x8c", "\x82", "\xde"};
    // A fixed seed gives the same texts on every run, so a failing round can be found again by its
    // number.
    std::mt19937 rng(20240611);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int pieces = 1 + pick(40);
        for (int i = 0; i < pieces; ++i)
            text +=
                text_pieces[static_cast<std::size_t>(pick(static_cast<int>(text_pieces.size())))];
        if (pick(20) == 0)
            text.insert(static_cast<std::size_t>(pick(static_cast<int>(text.size()))), 1, '\0');
        groups gs(static_cast<std::size_t>(1 + pick(3)));
        for (auto& g : gs) {
            const int words = 1 + pick(3);
            for (int i = 0; i < words; ++i) {
                word w;
                const int len = 1 + pick(3);
                for (int j = 0; j < len; ++j)
                    w.key += key_pieces[static_cast<std::size_t>(
                        pick(static_cast<int>(key_pieces.size())))];
                w.kind = pick(4);
                // Exclusions come in about one keyword in six, each fold flag in half of them and
                // escapes in a third.
                w.exclude = pick(6) == 0;
                w.ignore_case = pick(2) == 0;
                w.ignore_width = pick(2) == 0;
                w.escapes = pick(3) == 0;
                g.push_back(w);
            }
        }
        const auto expected = reference_grep(gs, text);
        const auto found = grep(gs, text);
        // The message shows the round and the text, with bytes outside printable ASCII escaped.
        ASSERT_EQ(found, expected)
            << "round " << round << " text [" << greptest::printable(text) << "]";
    }
}

} // namespace
