// The stored text's line index against a plain reference, through random
// replaces that cut and join CR LF pairs, and the line end new lines get.
#include "editor/text_store.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// Line starts as a text box shows lines: CR LF, CR and LF each end one.
std::vector<std::size_t> reference_starts(const std::string& s) {
    // Offset 0 always starts a line. For "a\r\nb\rc" the starts are {0, 3, 5}.
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 0; i < s.size(); ++i) {
        // For a CR LF the index moves past the CR, so the pair ends one line and the next line
        // starts after the LF.
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        if (s[i] == '\r' || s[i] == '\n') starts.push_back(i + 1);
    }
    return starts;
}

// The store is checked against the plain string: the bytes, the line count, each line's start,
// each line's content end without its line end, and line_of at every offset, including the text's
// end.
void expect_lines(const c_text_store& store, const std::string& text) {
    ASSERT_EQ(store.bytes(), text);
    const std::vector<std::size_t> want = reference_starts(text);
    ASSERT_EQ(store.line_count(), want.size());
    for (std::size_t line = 0; line < want.size(); ++line) {
        ASSERT_EQ(store.line_start(line), want[line]) << "line " << line;
        const std::size_t limit = line + 1 < want.size() ? want[line + 1] : text.size();
        std::size_t end = limit;
        // The LF is stripped first, then a CR. For "a\r\n" the content end is 1, and a lone CR is
        // caught by the second test.
        if (end > want[line] && text[end - 1] == '\n') --end;
        if (end > want[line] && text[end - 1] == '\r') --end;
        ASSERT_EQ(store.content_end(line), end) << "line " << line;
    }
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
        // upper_bound minus one gives the last start at or below the offset. An offset just after
        // a line end therefore belongs to the next line.
        const std::size_t line = static_cast<std::size_t>(
            std::upper_bound(want.begin(), want.end(), offset) - want.begin() - 1);
        ASSERT_EQ(store.line_of(offset), line) << "offset " << offset;
    }
}

TEST(text_store, lines_follow_random_replaces) {
    std::mt19937 random(7);
    // The lone CR and LF pieces let edits join or split CR LF pairs, and the last piece puts a
    // lead byte right before a CR.
    const char pieces[][5] = {"a", "\r", "\n", "\r\n", "\x82\xa0", "\t", "xyz", "\x82\r"};
    auto some_text = [&](int most) {
        std::string s;
        // Each call makes between 0 and most pieces.
        const int n = static_cast<int>(random() % static_cast<unsigned>(most + 1));
        for (int i = 0; i < n; ++i)
            s += pieces[random() % std::size(pieces)];
        return s;
    };
    for (int round = 0; round < 200; ++round) {
        c_text_store store;
        std::string text = some_text(60);
        store.assign(text);
        expect_lines(store, text);
        for (int step = 0; step < 30; ++step) {
            // from lies in [0, size] and to in [from, size], so a replace can be a pure insert or
            // reach the end.
            const std::size_t from = text.empty() ? 0 : random() % (text.size() + 1);
            const std::size_t to = from + random() % (text.size() - from + 1);
            const std::string with = some_text(4);
            store.replace(from, to, with);
            // The same edit is applied to the reference string.
            text.replace(from, to - from, with);
            ASSERT_NO_FATAL_FAILURE(expect_lines(store, text))
                << "round " << round << " step " << step;
        }
    }
}

// The line contents run from 0 to 69 x's, so the widest line is 69 bytes, counted without its line
// end.
TEST(text_store, long_texts_are_indexed_across_vector_blocks) {
    // Line ends at every distance from the 16-byte scan blocks.
    std::string text;
    for (int n = 0; n < 70; ++n)
        text += std::string(static_cast<std::size_t>(n), 'x') + (n % 3 == 0   ? "\r\n"
                                                                 : n % 3 == 1 ? "\n"
                                                                              : "\r");
    c_text_store store;
    store.assign(text);
    expect_lines(store, text);
    EXPECT_EQ(store.widest(), 69u);
}

struct t_new_line_case {
    const char* name;
    std::string text;
    std::string new_line;
};

class text_store_new_line : public testing::TestWithParam<t_new_line_case> {};

// "crlf" has two CR LF and one LF, so CR LF wins. A text with no line ends defaults to CR LF.
// with_new_lines turns every kind of line end into the chosen one.
TEST_P(text_store_new_line, is_the_most_frequent_line_end) {
    c_text_store store;
    store.assign(GetParam().text);
    EXPECT_EQ(store.new_line(), GetParam().new_line);
    std::string converted = "a\r\nb\rc\nd";
    const std::string n = GetParam().new_line;
    EXPECT_EQ(store.with_new_lines(converted), "a" + n + "b" + n + "c" + n + "d");
}

INSTANTIATE_TEST_SUITE_P(cases, text_store_new_line,
                         testing::Values(t_new_line_case{"empty", "", "\r\n"},
                                         t_new_line_case{"no_ends", "abc", "\r\n"},
                                         t_new_line_case{"crlf", "a\r\nb\r\nc\n", "\r\n"},
                                         t_new_line_case{"lf", "a\nb\nc\r\n", "\n"},
                                         t_new_line_case{"cr", "a\rb\r", "\r"}),
                         [](const testing::TestParamInfo<t_new_line_case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
