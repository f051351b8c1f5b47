/*
 * Tests the keyword list reader, which splits text from a string, a file or a clipboard callback
 * into rows of fields. Each read replaces the previous result. A kept item carries an ordinal
 * counting only kept lines, and the index of its source line, so skipped blank lines leave gaps in
 * the line numbers. The trim, sjis and separator settings are set before reading and decide how a
 * line is cut. A failed read leaves no items.
 */
#include "grep/c_fkwdlist.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testsupport::temp_dir;

// One expected row: the source line index and its field texts, compared whole, so field order and
// empty fields count.
struct row {
    std::int32_t line;
    std::vector<std::string> fields;
    bool operator==(const row&) const = default;
};

// Prints printable ASCII as it is and every other byte as a hex escape, so two-byte characters
// stay visible in failure messages.
void PrintTo(const row& r, std::ostream* os) {
    *os << "{line " << r.line << ":";
    for (const auto& f : r.fields) {
        *os << " [";
        for (unsigned char c : f) {
            if (c >= 0x20 && c < 0x7F)
                *os << c;
            else
                *os << "\\x" << std::hex << int(c) << std::dec;
        }
        *os << "]";
    }
    *os << "}";
}

// The result as rows, checking on the way what every row must satisfy:
// ordinals count the kept lines, empty fields are null pointers.
std::vector<row> rows(const c_fkwdlist& r) {
    std::vector<row> out;
    for (std::int32_t i = 0; i < r.item_count(); ++i) {
        const c_fkwditem* it = r.item(i);
        EXPECT_NE(it, nullptr);
        // Stops on a null item, so a broken list fails the expectation instead of being
        // dereferenced.
        if (!it) break;
        EXPECT_EQ(it->ordinal, i);
        row x{it->line_index, {}};
        for (std::int32_t f = 0; f < it->field_count(); ++f) {
            t_fkwdfield fld = it->field(f);
            // An empty field must come with a null pointer, and a non-empty one with a pointer.
            EXPECT_EQ(fld.length == 0, fld.bytes == nullptr);
            x.fields.emplace_back(fld.view());
        }
        out.push_back(std::move(x));
    }
    // Positions one past the end, or below zero, must give null.
    EXPECT_EQ(r.item(r.item_count()), nullptr);
    EXPECT_EQ(r.item(-1), nullptr);
    return out;
}

// One table row: the text to read, its expected rows and the reader settings. By default there is
// no trimming, sjis is on and tab is the only separator.
struct text_case {
    const char* label;
    std::string text;
    std::vector<row> expected;
    bool trim = false;
    bool sjis = true;
    const char* separators = "\t";
};

// Traced example: "a\tb\r\nc\nd\re" ends lines at CR LF, LF and a lone CR, and the last line needs
// no end, which gives rows 0 to 3. Blank lines are skipped but still counted. A line holding only
// a separator is content and yields empty fields. Trimming drops blanks and then one pair of
// enclosing quotes, and leaves unpaired quotes. With sjis off, a trail byte equal to a separator
// splits the field.
const text_case k_texts[] = {
    {"line_ends_cr_lf_crlf_and_none",
     "a\tb\r\nc\nd\re",
     {{0, {"a", "b"}}, {1, {"c"}}, {2, {"d"}}, {3, {"e"}}}},
    {"cr_run_before_lf_is_one_end", "a\r\r\nb", {{0, {"a"}}, {1, {"b"}}}},
    {"two_tabs_give_an_empty_field", "a\t\tb", {{0, {"a", "", "b"}}}},
    {"tabs_at_both_ends", "\ta\t\r\n", {{0, {"", "a", ""}}}},
    {"blank_lines_skipped_but_counted",
     "\r\n  \t \r\n\x81\x40\x81\x40\r\n\n x \r\n",
     {{4, {" x "}}}},
    {"full_width_space_is_content_without_sjis",
     "\x81\x40\x81\x40\n",
     {{0, {"\x81\x40\x81\x40"}}},
     false,
     false},
    {"fields_keep_blanks_without_trim",
     " a \t\x81\x40"
     "b",
     {{0,
       {" a ", "\x81\x40"
               "b"}}}},
    {"trim_blanks_then_quotes",
     "  \"x\"\t\x81\x40 y\t\x81\x40\t \"\" \t\" a \"",
     {{0, {"x", "y", "", "", " a "}}},
     true},
    {"trim_keeps_unpaired_quotes", "\"a\t\"\t\"a\"b", {{0, {"\"a", "\"", "\"a\"b"}}}, true},
    // 0x88 0x81 is one character; the 0x40 after it is '@', not the second
    // half of a full-width space.
    {"trim_never_splits_a_character",
     "x\x88\x81\x40 \t \x88\x81\x40",
     {{0, {"x\x88\x81\x40", "\x88\x81\x40"}}},
     true},
    {"trail_byte_equal_to_separator", "\x83\x5C\\b", {{0, {"\x83\x5C", "b"}}}, false, true, "\\"},
    {"bytewise_without_sjis", "\x83\x5C\\b", {{0, {"\x83", "", "b"}}}, false, false, "\\"},
    {"lone_lead_byte_before_tab", "\x83\tb", {{0, {"\x83", "b"}}}},
    {"lone_lead_byte_at_line_end", "ab\x83\r\nc", {{0, {"ab\x83"}}, {1, {"c"}}}},
    {"several_separators", "a,b;c\td", {{0, {"a", "b", "c\td"}}}, false, true, ",;"},
    {"blank_line_check_ignores_separators", "\t\t\n,\n", {{1, {"", ""}}}, false, true, ","},
    {"zero_byte_ends_the_text", std::string("a\nb\0c\nd", 7), {{0, {"a"}}, {1, {"b"}}}},
};

class list_text : public ::testing::TestWithParam<text_case> {};

// Each row sets the options before reading. stopped_at_zero must be true exactly when the text
// holds a zero byte.
TEST_P(list_text, gives_rows_byte_exact) {
    const auto& c = GetParam();
    c_fkwdlist r;
    r.trim = c.trim;
    r.sjis = c.sjis;
    ASSERT_EQ(r.set_separators(c.separators), 0);
    ASSERT_EQ(r.read_text(c.text), 0);
    EXPECT_EQ(rows(r), c.expected);
    EXPECT_EQ(r.stopped_at_zero(), c.text.find('\0') != std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(table, list_text, ::testing::ValuesIn(k_texts),
                         [](const auto& i) { return std::string(i.param.label); });

// The file is read byte for byte, with CR LF ends, a blank line skipped but counted, and a last
// line without an end. Each later read drops the earlier rows, and an empty file succeeds with
// zero items.
TEST(c_fkwdlist, reads_files_byte_exact_and_each_read_replaces_the_last) {
    temp_dir d;
    // Shift-JIS keywords (表 ends in 0x5C) with CR LF and a last line
    // without a line end.
    const std::string text = "\x95\x5C\t1\r\n\r\n# c\x81\x40\t\t0\r\n\x83\x65\x83\x58\x83\x67";
    const std::string p = d.write("kw.txt", text);
    c_fkwdlist r;
    ASSERT_EQ(r.read_file(p.c_str()), 0);
    EXPECT_EQ(rows(r), (std::vector<row>{{0, {"\x95\x5C", "1"}},
                                         {2, {"# c\x81\x40", "", "0"}},
                                         {3, {"\x83\x65\x83\x58\x83\x67"}}}));
    EXPECT_FALSE(r.stopped_at_zero());

    const std::string q = d.write("two.txt", "z\n");
    ASSERT_EQ(r.read_file(q.c_str()), 0);
    EXPECT_EQ(rows(r), (std::vector<row>{{0, {"z"}}}));
    ASSERT_EQ(r.read_file(d.write("empty.txt", "").c_str()), 0);
    EXPECT_EQ(r.item_count(), 0);
}

// Error codes: -2 for a missing file, -1 for a null or empty path, a negative code for a folder,
// -1 for null text with a length or a negative length, and -1 for an empty separator set. Empty
// text is no error and gives no items.
TEST(c_fkwdlist, failures_leave_an_empty_result) {
    temp_dir d;
    c_fkwdlist r;
    ASSERT_EQ(r.read_text("a\nb"), 0);
    ASSERT_EQ(r.item_count(), 2);
    EXPECT_EQ(r.read_file(d.file("missing.txt").c_str()), -2);
    EXPECT_EQ(r.item_count(), 0);
    EXPECT_EQ(r.read_file(nullptr), -1);
    EXPECT_EQ(r.read_file(""), -1);
    EXPECT_LT(r.read_file(d.path().c_str()), 0); // a folder
    EXPECT_EQ(r.item_count(), 0);
    EXPECT_EQ(r.read_text(nullptr, 3), -1);
    EXPECT_EQ(r.read_text("abc", -1), -1);
    EXPECT_EQ(r.read_text("", 0), 0);
    EXPECT_EQ(r.read_text(std::string_view()), 0);
    EXPECT_EQ(r.item_count(), 0);
    EXPECT_EQ(r.set_separators(""), -1);
}

// A 300000-byte field with a two-byte character inside shows that fields are kept whole.
// Overwriting the caller's text after read_text shows that the reader keeps its own copy.
TEST(c_fkwdlist, given_text_is_copied_and_long_fields_kept_whole) {
    std::string big(300000, 'k');
    big[123456] = '\x81';
    big[123457] = '\x40';
    std::string text = "short\t" + big + "\r\nend";
    c_fkwdlist r;
    ASSERT_EQ(r.read_text(text), 0);
    text.assign(text.size(), 'X'); // the caller's buffer changes afterwards
    auto got = rows(r);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0].fields.size(), 2u);
    EXPECT_EQ(got[0].fields[0], "short");
    EXPECT_EQ(got[0].fields[1], big);
    EXPECT_EQ(got[1], (row{1, {"end"}}));
}

// Stands in for the clipboard: get reaches the object through the data pointer, copies the stored
// text out and returns the stored result.
struct fake_clipboard {
    int result = 0;
    std::string text;
    static int get(void* data, std::string& out) {
        auto* self = static_cast<fake_clipboard*>(data);
        out = self->text;
        return self->result;
    }
};

// Without a source, read_clipboard gives -3. With one, the text is split like any other. Empty
// text gives 1 and no items, and a nonzero result from the source is passed on as it is, again
// leaving no items.
TEST(c_fkwdlist, clipboard_text_comes_through_its_source) {
    c_fkwdlist r;
    EXPECT_EQ(r.read_clipboard(), -3);
    fake_clipboard cb;
    r.clipboard_source = {&fake_clipboard::get, &cb};
    cb.text = "k1\t3\nk2\t0\t1\n";
    ASSERT_EQ(r.read_clipboard(), 0);
    EXPECT_EQ(rows(r), (std::vector<row>{{0, {"k1", "3"}}, {1, {"k2", "0", "1"}}}));
    cb.text.clear();
    EXPECT_EQ(r.read_clipboard(), 1);
    EXPECT_EQ(r.item_count(), 0);
    cb.text = "x";
    cb.result = 1;
    EXPECT_EQ(r.read_clipboard(), 1);
    cb.result = -7;
    EXPECT_EQ(r.read_clipboard(), -7);
    EXPECT_EQ(r.item_count(), 0);
}

} // namespace
