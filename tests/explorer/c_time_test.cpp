/*
 * Tests c_time, a broken-down time record filled from a system-time struct, a file time, a count
 * of seconds or the local clock, whose hour12 and afternoon fields are derived from hour. A
 * parameterized table checks the 12-hour derivation at its boundaries, and further tests check
 * recompute after a field is edited directly, that rejected input returns an error and keeps the
 * earlier record, and that file time and seconds agree.
 */
#include "explorer/c_time.h"

#include <gtest/gtest.h>

namespace {

// hour12 is hour modulo 12, so midnight and noon both give 0; afternoon is 1 from hour 12 on, e.g.
// 13 gives 1 and 1.
struct dial_row {
    const char* name;
    int hour;
    int hour12;
    int afternoon;
};

class dial_test : public testing::TestWithParam<dial_row> {};

TEST_P(dial_test, derived_fields) {
    const dial_row& r = GetParam();
    c_time t;
    // The fields run year, month, weekday, day, hour, minute, second, millisecond, as the checks
    // below show.
    t_systemtime s{2024, 2, 4, 29, r.hour, 30, 15, 250};
    ASSERT_EQ(t.set_system_time(s), 0);
    EXPECT_EQ(t.hour, r.hour);
    EXPECT_EQ(t.hour12, r.hour12);
    EXPECT_EQ(t.afternoon, r.afternoon);
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.weekday, 4);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.millisecond, 250);
}

INSTANTIATE_TEST_SUITE_P(hours, dial_test,
                         testing::Values(dial_row{"midnight", 0, 0, 0}, dial_row{"one", 1, 1, 0},
                                         dial_row{"before_noon", 11, 11, 0},
                                         dial_row{"noon", 12, 0, 1}, dial_row{"one_pm", 13, 1, 1},
                                         dial_row{"last_hour", 23, 11, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(c_time, recompute_follows_a_changed_hour) {
    c_time t;
    ASSERT_EQ(t.set_system_time({2024, 1, 1, 1, 9, 0, 0, 0}), 0);
    // Assigning hour directly leaves the derived fields stale until recompute, which turns 18 into
    // hour12 6 and afternoon 1.
    t.hour = 18;
    t.recompute();
    EXPECT_EQ(t.hour12, 6);
    EXPECT_EQ(t.afternoon, 1);
}

TEST(c_time, invalid_input_keeps_the_record) {
    c_time t;
    ASSERT_EQ(t.set_system_time({2024, 5, 0, 6, 7, 8, 9, 10}), 0);
    // Month 13, hour 24 and year 40000 each return -3; a null file time returns -1 and an
    // oversized seconds count -3. None of these touch the record, so month 5 and hour 7 from the
    // first call remain.
    EXPECT_EQ(t.set_system_time({2024, 13, 0, 6, 7, 8, 9, 10}), -3);
    EXPECT_EQ(t.set_system_time({2024, 5, 0, 6, 24, 8, 9, 10}), -3);
    EXPECT_EQ(t.set_system_time({40000, 5, 0, 6, 7, 8, 9, 10}), -3);
    EXPECT_EQ(t.set_file_time(nullptr), -1);
    EXPECT_EQ(t.set_seconds(INT64_MAX / 2), -3);
    EXPECT_EQ(t.month, 5);
    EXPECT_EQ(t.hour, 7);
}

// Seconds and milliseconds do not depend on the time zone, minutes only
// modulo 15 (every zone's offset is a multiple of 15 minutes).
TEST(c_time, file_time_and_seconds) {
    c_time t;
    // The value counts nanoseconds since the epoch, as its agreement with set_seconds(1700000000)
    // below shows; the fraction is cut to 123 milliseconds.
    const t_filetime ft = 1700000000123456789LL; // 2023-11-14 22:13:20.123456789 UTC
    ASSERT_EQ(t.set_file_time(ft), 0);
    EXPECT_EQ(t.second, 20);
    EXPECT_EQ(t.minute % 15, 13);
    EXPECT_EQ(t.millisecond, 123);
    EXPECT_EQ(t.hour12, t.hour % 12);
    EXPECT_EQ(t.afternoon, t.hour >= 12 ? 1 : 0);

    c_time s;
    ASSERT_EQ(s.set_seconds(1700000000), 0);
    EXPECT_EQ(s.millisecond, 0);
    EXPECT_EQ(s.year, t.year);
    EXPECT_EQ(s.day, t.day);
    EXPECT_EQ(s.hour, t.hour);
    EXPECT_EQ(s.minute, t.minute);
    EXPECT_EQ(s.second, t.second);

    // One nanosecond before the epoch is still a valid time.
    c_time b;
    // A nanosecond before the epoch falls at second 59, millisecond 999 and minute 59 (59 % 15 is
    // 14), so negative values round down rather than toward zero.
    ASSERT_EQ(b.set_file_time(t_filetime{-1}), 0);
    EXPECT_EQ(b.second, 59);
    EXPECT_EQ(b.millisecond, 999);
    EXPECT_EQ(b.minute % 15, 14);
}

TEST(c_time, local_clock) {
    c_time t;
    // The actual time varies, so only ranges and the derived fields are checked; the year bound
    // assumes a clock set no earlier than 2024.
    ASSERT_EQ(t.set_now(), 0);
    EXPECT_GE(t.year, 2024);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_EQ(t.hour12, t.hour % 12);
    EXPECT_EQ(t.afternoon, t.hour >= 12 ? 1 : 0);
}

} // namespace
