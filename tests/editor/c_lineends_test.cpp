#include "editor/c_lineends.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct round_row {
    const char* name;
    std::string stored;
    std::string shown;
};

// Failures name the row.
void PrintTo(const round_row& row, std::ostream* os) {
    *os << row.name;
}

class lineends_round_trip : public testing::TestWithParam<round_row> {};

// Taking a stored text shows it with LF and gives the very bytes back.
TEST_P(lineends_round_trip, unchanged_text_comes_back_byte_for_byte) {
    const round_row& r = GetParam();
    c_lineends ends;
    EXPECT_EQ(ends.take(r.stored), r.shown);
    EXPECT_EQ(ends.give(r.shown), r.stored);
}

INSTANTIATE_TEST_SUITE_P(
    texts, lineends_round_trip,
    testing::Values(round_row{"empty", "", ""}, round_row{"crlf", "a\r\nb\r\n", "a\nb\n"},
                    round_row{"crlf_no_final", "a\r\nb", "a\nb"},
                    round_row{"lf", "a\nb\n", "a\nb\n"}, round_row{"cr", "a\rb\r", "a\nb\n"},
                    round_row{"mixed", "a\r\nb\nc\rd", "a\nb\nc\nd"},
                    round_row{"cr_then_crlf", "a\r\r\nb", "a\n\nb"},
                    round_row{"blank_lines", "\r\n\n\r\n", "\n\n\n"},
                    // 0x82 0x0A: a lead byte before LF is no character; the LF still ends the line.
                    round_row{"lead_byte_before_lf", "\x82\n\x83\x5C\r\n", "\x82\n\x83\x5C\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(c_lineends, edited_middle_keeps_the_ends_around_it) {
    c_lineends ends;
    ends.take("one\ntwo\r\nthree\nfour\r\nfive\n");
    // "three" changed: head lines and tail lines keep their own ends; the
    // changed line takes the most frequent one (LF: 3 against 2).
    EXPECT_EQ(ends.dominant(), c_lineends::k_lf);
    EXPECT_EQ(ends.give("one\ntwo\nTHREE\nfour\nfive\n"), "one\ntwo\r\nTHREE\nfour\r\nfive\n");
}

TEST(c_lineends, inserted_and_removed_lines) {
    c_lineends ends;
    ends.take("a\r\nb\nc\r\n");
    // Dominant is CR LF; a new line between a and b gets it, b keeps LF.
    EXPECT_EQ(ends.give("a\nnew\nb\nc\n"), "a\r\nnew\r\nb\nc\r\n");
    // b removed: a and c keep theirs.
    EXPECT_EQ(ends.give("a\nc\n"), "a\r\nc\r\n");
    // A line appended after the final line end.
    EXPECT_EQ(ends.give("a\nb\nc\nd"), "a\r\nb\nc\r\nd");
}

TEST(c_lineends, new_text_uses_crlf) {
    c_lineends ends;
    ends.reset();
    EXPECT_EQ(ends.give("x\ny\n"), "x\r\ny\r\n");
    // A text without any line end counts as CR LF as well.
    ends.take("only");
    EXPECT_EQ(ends.give("only\nmore"), "only\r\nmore");
}

TEST(c_lineends, repeated_lines_are_paired_by_position) {
    c_lineends ends;
    ends.take("x\nx\r\nx\n");
    // All three lines unchanged: every line keeps its own end even though
    // the texts are equal.
    EXPECT_EQ(ends.give("x\nx\nx\n"), "x\nx\r\nx\n");
    // One x removed: the lines pair from the head first.
    EXPECT_EQ(ends.give("x\nx\n"), "x\nx\r\n");
}

TEST(c_lineends, unchanged_lines_keep_their_stored_codes) {
    c_lineends ends;
    // Two codes for one character, as CP932's NEC-selected and IBM rows have
    // them: the text box gives back the second.
    ends.normaliser = [](std::string_view line) {
        std::string out(line);
        for (std::size_t at; (at = out.find("\xED\xEE")) != std::string::npos;)
            out.replace(at, 2, "\xFB\x4D");
        return out;
    };
    ends.take("\xED\xEE\r\nmid\r\n\xED\xEE");
    EXPECT_EQ(ends.give("\xFB\x4D\nmid\n\xFB\x4D"), "\xED\xEE\r\nmid\r\n\xED\xEE");
    // A changed line is written as the text box has it.
    EXPECT_EQ(ends.give("\xFB\x4D\nMID\xFB\x4D\n\xFB\x4D"), "\xED\xEE\r\nMID\xFB\x4D\r\n\xED\xEE");
}

TEST(c_lineends, forms_for_the_engine) {
    EXPECT_EQ(c_lineends::shown_form("a\r\nb\rc\nd\r"), "a\nb\nc\nd\n");
    EXPECT_EQ(c_lineends::crlf_form("a\n\nb"), "a\r\n\r\nb");
    EXPECT_EQ(c_lineends::crlf_form(""), "");
}

} // namespace
