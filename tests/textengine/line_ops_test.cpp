/*
 * Runs each line operation of c_fileedit2 on an in-memory text and checks the bytes it writes and
 * the count it reports. Each op_case gives a job kind, an optional hook that sets job options, the
 * input, the expected output and the expected count. The parameterised test keeps a fixed call
 * order: set_temp_folder, then the hook, then prepare_kind, then run_on_text. The returned out
 * string is read back through temp_dir::read. A second test passes a single very long line through
 * run_case and then run_width on one job.
 */
#include "support/temp_dir.h"
#include "textengine/c_fileedit2.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using testsupport::temp_dir;

struct op_case {
    const char* label;
    int kind;
    // May be null, and the job then runs with its default options.
    std::function<void(c_fileedit2&)> setup;
    std::string in;
    std::string out;
    // The expected count from run_on_text, traced per case: remove_blank_lines starts with seven
    // lines, keeps "x" and "y", and so reports 5.
    std::int32_t count;
};

// Two rows for insert_head_rows_repeat: with three input lines the rows wrap, so the third line
// gets "x" again.
const t_row_table k_two_rows = {{{"x", 1}}, {{"y", 1}}};

// Expected outputs written out byte for byte; every output line ends with CR LF.
const op_case k_ops[] = {
    {"squeeze_blank_lines", k_job_blank_lines, [](c_fileedit2& j) { j.option_squeeze = true; },
     "\r\n\r\nx\r\n  \r\n\t\r\n \r\ny", "\r\nx\r\n\r\ny\r\n", 3},
    {"remove_blank_lines", k_job_blank_lines, nullptr, "\r\n\r\nx\r\n  \r\n\t\r\n \r\ny",
     "x\r\ny\r\n", 5},
    {"blank_full_width_space", k_job_blank_lines, nullptr, "\x81\x40\nz", "z\r\n", 1},
    {"trim_mixed_spaces", k_job_trim, nullptr,
     "\t\x81\x40"
     "ab \n   \n",
     "ab\r\n   \r\n", 1},
    {"trim_keeps_inner_spaces", k_job_trim, nullptr, "a b", "a b\r\n", 0},
    {"remove_english", k_job_english_lines, nullptr,
     "abc\n\xB1\xB2\xB3\n\xB6\xDE\n\x88\x9F\x88\x9F\n\n", "\xB6\xDE\r\n\x88\x9F\x88\x9F\r\n", 3},
    {"remove_japanese", k_job_english_lines, [](c_fileedit2& j) { j.option_keep_english = true; },
     "abc\n\x88\x9F\n\x81\x40\n", "abc\r\n\x81\x40\r\n", 1},
    {"same_lines_prefixes", k_job_same_lines, nullptr, "abc\nabc\nabcd\nab\nx", "abc\r\nx\r\n", 3},
    {"same_lines_case_option", k_job_same_lines, [](c_fileedit2& j) { j.option_a = true; },
     "abc\nABC", "abc\r\n", 1},
    {"same_lines_case_differs", k_job_same_lines, nullptr, "abc\nABC", "abc\r\nABC\r\n", 0},
    {"same_lines_width_option", k_job_same_lines, [](c_fileedit2& j) { j.option_b = true; },
     "ab\n\x82\x81\x82\x82", "ab\r\n", 1},
    {"same_lines_empty_kept", k_job_same_lines, nullptr, "\n\nq\nq", "\r\n\r\nq\r\n", 1},
    {"to_lower_keeps_full_width", k_job_case, [](c_fileedit2& j) { j.option_a = true; },
     "ABC \x82\x60\x82\x61\x82\x62", "abc \x82\x60\x82\x61\x82\x62\r\n", 1},
    // 0x83 0x41 is ア: its trail byte is a letter and must stay.
    {"to_upper_skips_trail_bytes", k_job_case, nullptr, "\x83\x61x\n\x83\x41",
     "\x83\x61X\r\n\x83\x41\r\n", 1},
    {"half_to_full_digits_only", k_job_width,
     [](c_fileedit2& j) { j.option_groups = {false, true, false, false, false, false}; },
     "a1\n\x88\x9F", "a\x82\x50\r\n\x88\x9F\r\n", 1},
    {"half_to_full_all", k_job_width, nullptr, "aA1 \"\xB1",
     "\x82\x81\x82\x60\x82\x50\x81\x40\x81\x68\x83\x41\r\n", 1},
    {"full_to_half_voiced", k_job_width, [](c_fileedit2& j) { j.option_b = true; },
     "\x83\x4B\x82\xA0\x81\x67", "\xB6\xDE\xB1\x22\r\n", 1},
    {"half_to_full_leaves_marked_kana", k_job_width, nullptr, "\xB6\xDE", "\xB6\xDE\r\n", 0},
    {"insert_head_text", k_job_insert, [](c_fileedit2& j) { j.insert_text = "> "; }, "a\nb",
     "> a\r\n> b\r\n", 2},
    {"insert_tail_text", k_job_insert,
     [](c_fileedit2& j) {
         // With insert_position 1 the text goes after each line, as the expected "a;" and "b;"
         // show.
         j.insert_text = ";";
         j.insert_position = 1;
     },
     "a\r\nb\r\n", "a;\r\nb;\r\n", 2},
    {"insert_head_rows_repeat", k_job_insert,
     [](c_fileedit2& j) {
         // insert_source 0 takes the inserted text from insert_table rather than insert_text, and
         // a tab follows it in the expected output.
         j.insert_source = 0;
         j.insert_table = &k_two_rows;
     },
     "1\n2\n3", "x\t1\r\ny\t2\r\nx\t3\r\n", 3},
    {"columns_three", k_job_columns, [](c_fileedit2& j) { j.copies = 3; }, "ab", "ab\tab\tab\r\n",
     1},
    {"line_ends_all_become_crlf", k_job_trim, nullptr, "a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n", 0},
    {"final_crlf_adds_no_line", k_job_trim, nullptr, "a\r\n", "a\r\n", 0},
    {"zero_byte_ends_the_walk", k_job_trim, nullptr, std::string("a\nb\0c\nd", 7), "a\r\nb\r\n", 0},
    {"lone_lead_at_end", k_job_case, nullptr, "a\x88", "A\x88\r\n", 1},
    {"voiced_mark_at_very_end", k_job_width, [](c_fileedit2& j) { j.option_b = false; },
     "x\xB6\xDE", "\x82\x98\xB6\xDE\r\n", 1},
};

// Parameterised by op_case, so each table row becomes its own test.
class line_ops : public ::testing::TestWithParam<op_case> {};

TEST_P(line_ops, give_output_and_count) {
    const auto& c = GetParam();
    temp_dir tmp;
    c_fileedit2 job;
    // out below receives a path to be read back through temp_dir::read, and the job gets its temp
    // folder before anything else.
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    if (c.setup) c.setup(job);
    // The hook runs first, so its options are already set when the kind is prepared.
    ASSERT_EQ(job.prepare_kind(c.kind), 0);
    std::string out;
    // Starts at -1, so a run that never writes the count cannot pass a case that expects 0.
    std::int32_t count = -1;
    ASSERT_EQ(job.run_on_text(c.kind, c.in.data(), static_cast<std::int32_t>(c.in.size()), nullptr,
                              &out, &count),
              0);
    EXPECT_EQ(temp_dir::read(out), c.out);
    EXPECT_EQ(count, c.count);
}

// Names each instance after its label so failures point to the table row.
INSTANTIATE_TEST_SUITE_P(kinds, line_ops, ::testing::ValuesIn(k_ops),
                         [](const auto& i) { return std::string(i.param.label); });

// Each of the 500000 repeats holds one ASCII letter and one two-byte pair, 1000000 characters in
// 1500000 bytes, with no line end.
TEST(line_ops, a_line_of_a_million_characters_is_converted_whole) {
    temp_dir tmp;
    c_fileedit2 job;
    ASSERT_EQ(job.set_temp_folder(tmp.path()), 0);
    std::string in, expected;
    for (int i = 0; i < 500000; ++i) {
        in += "a\x83\x61";
        expected += "A\x83\x61";
    }
    std::string out;
    std::int32_t count = 0;
    // run_case with default options upper-cases, as in to_upper_skips_trail_bytes: 'a' becomes 'A'
    // while the 0x61 trail byte stays as it is.
    ASSERT_EQ(job.run_case(in.data(), static_cast<std::int32_t>(in.size()), &out, &count), 0);
    EXPECT_EQ(temp_dir::read(out), expected + "\r\n");
    // option_b false picks the half-to-full direction, the one full_to_half_voiced turns off by
    // setting it true.
    job.option_b = false;
    ASSERT_EQ(job.run_width(in.data(), static_cast<std::int32_t>(in.size()), &out, &count), 0);
    // Each 'a' grows to two bytes and the pair stays at two, so 4 bytes per repeat plus the final
    // CR LF.
    EXPECT_EQ(temp_dir::read(out).size(), 500000u * 4 + 2);
}

} // namespace
