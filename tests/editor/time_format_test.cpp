/*
 * Checks format_time against a fixed Monday in 2005. Each parameter row pairs a format with a
 * clock time and the exact Shift-JIS bytes it must produce, and one further test covers a missing
 * time. The monday helper builds the c_time, the parameterised fixture formats it into a string
 * that already holds text, and the row's name labels both the generated test and any failure
 * message.
 */
#include "explorer/time_format.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// 2005-03-07 (Monday) at the given clock time.
c_time monday(int hour, int minute, int second = 0, int ms = 0) {
    c_time t;
    t_systemtime s{2005, 3, 1, 7, hour, minute, second, ms};
    // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions returning
    // void and this one returns the time.
    EXPECT_EQ(t.set_system_time(s), 0);
    return t;
}

// One case of the parameterised test. hour, minute, second and ms are passed to monday, and
// expected is compared byte for byte with the whole output.
struct format_row {
    const char* name;
    t_time_format format;
    int hour, minute, second, ms;
    std::string expected; // Shift-JIS
};

// Failures name the row.
void PrintTo(const format_row& row, std::ostream* os) {
    *os << row.name;
}

class format_time_test : public testing::TestWithParam<format_row> {};

TEST_P(format_time_test, writes) {
    const format_row& r = GetParam();
    c_time t = monday(r.hour, r.minute, r.second, r.ms);
    // Seeded with text so that a result equal to expected shows format_time replaces the string's
    // contents rather than appending to them.
    std::string out = "old";
    // ASSERT stops the case here, so a failing call is not also reported as a text mismatch.
    ASSERT_EQ(format_time(&t, r.format, out), 0);
    EXPECT_EQ(out, r.expected);
}

// The last argument names each generated case after its row. Row names must therefore stay unique
// and be made only of letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    formats, format_time_test,
    testing::Values(
        format_row{"default", k_default_time_format, 9, 5, 0, 0, "2005/03/07 09:05"},
        // 年 after the year, nothing else, no trailing space.
        format_row{
            "year_only_japanese", {1, 0, 0, 0, 0, 0, 0, 0, 0, 3}, 9, 5, 0, 0, "2005\x94\x4E"},
        // 午後0 at 12:30, then the minute with 分.
        format_row{"noon_japanese",
                   {0, 0, 0, 0, 3, 3, 1, 0, 0, 3},
                   12,
                   30,
                   0,
                   0,
                   "\x8C\xDF\x8C\xE3"
                   "0\x8E\x9E"
                   "30\x95\xAA"},
        // 午前0 at 00:30.
        format_row{"midnight_japanese",
                   {0, 0, 0, 0, 3, 3, 0, 0, 0, 3},
                   0,
                   30,
                   0,
                   0,
                   "\x8C\xDF\x91\x4F"
                   "0\x8E\x9E"},
        // Weekday style 1 with separator style 1: (Mon) and no space.
        format_row{
            "weekday_short", {1, 1, 1, 1, 0, 1, 1, 0, 0, 1}, 9, 5, 0, 0, "2005/03/07(Mon)09:05"},
        format_row{"weekday_long_no_separators",
                   {1, 1, 1, 2, 0, 0, 0, 0, 0, 0},
                   9,
                   5,
                   0,
                   0,
                   "20050307Monday"},
        // The property list's format: (月)午前09:05 with full-width nothing.
        format_row{"property_list",
                   {1, 1, 1, 3, 3, 1, 1, 0, 0, 1},
                   9,
                   5,
                   0,
                   0,
                   "2005/03/07(\x8C\x8E)\x8C\xDF\x91\x4F"
                   "09:05"},
        // Full-width separators, space padding, seconds and milliseconds.
        format_row{"wide_padded",
                   {2, 2, 2, 0, 2, 2, 2, 2, 2, 2},
                   14,
                   7,
                   3,
                   45,
                   "2005\x81\x5E 3\x81\x5E 7 \x82\x6F\x82\x6C 2\x81\x46 7\x81\x46 3\x81\x44 45"},
        format_row{"all_japanese_words",
                   {3, 3, 3, 3, 0, 3, 3, 3, 3, 3},
                   8,
                   9,
                   10,
                   11,
                   "2005\x94\x4E"
                   "3\x8C\x8E"
                   "7\x93\xFA\x8C\x8E\x97\x6A\x93\xFA"
                   "8\x8E\x9E"
                   "9\x95\xAA"
                   "10\x95\x62"
                   "11\x83\x7E\x83\x8A\x95\x62"},
        format_row{"time_only_no_leading_space",
                   {0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
                   23,
                   59,
                   58,
                   7,
                   "PM11:59:58.007"}),
    [](const auto& info) { return std::string(info.param.name); });

// A null time gives -1 and clears the string instead of leaving "old" in it.
TEST(format_time, missing_time_gives_empty_text) {
    std::string out = "old";
    EXPECT_EQ(format_time(nullptr, k_default_time_format, out), -1);
    EXPECT_TRUE(out.empty());
}

} // namespace
