/*
 * Fills a c_time from a file time, a second count, the system clock or a calendar record. Each of
 * these paths ends in set_system_time, which checks every field's range before storing any, then
 * derives the 12-hour fields through recompute.
 */
#include "explorer/c_time.h"

#include <chrono>
#include <limits>

int c_time::set_system_time(const t_systemtime& t) {
    // A second of 60 is let through for a leap second; any field out of range leaves the record
    // unchanged.
    if (t.year < std::numeric_limits<std::int16_t>::min() ||
        t.year > std::numeric_limits<std::int16_t>::max() || t.month < 1 || t.month > 12 ||
        t.day < 1 || t.day > 31 || t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 ||
        t.second < 0 || t.second > 60 || t.day_of_week < 0 || t.day_of_week > 6 ||
        t.milliseconds < 0 || t.milliseconds > 999)
        return -3;
    year = static_cast<std::int16_t>(t.year);
    month = static_cast<std::uint8_t>(t.month);
    weekday = static_cast<std::uint8_t>(t.day_of_week);
    day = static_cast<std::uint8_t>(t.day);
    hour = static_cast<std::uint8_t>(t.hour);
    minute = static_cast<std::uint8_t>(t.minute);
    second = static_cast<std::uint8_t>(t.second);
    millisecond = static_cast<std::uint16_t>(t.milliseconds);
    recompute();
    return 0;
}

void c_time::recompute() {
    // Hour 13 gives hour12 1 and afternoon 1; hour 12 gives 0 and 1; hour 0 gives 0 and 0.
    hour12 = static_cast<std::uint8_t>(hour % 12);
    afternoon = hour >= 12 ? 1 : 0;
}

int c_time::set_file_time(t_filetime time) {
    t_systemtime local;
    if (to_local_time(&time, &local) != 0) return -3;
    return set_system_time(local);
}

int c_time::set_file_time(const t_filetime* time) {
    if (!time) return -1;
    return set_file_time(*time);
}

int c_time::set_seconds(std::int64_t seconds) {
    // Keeps seconds times 10^9 within t_filetime's range, so the product cannot overflow; set_now
    // likewise passes a nanosecond count.
    constexpr std::int64_t limit = std::numeric_limits<t_filetime>::max() / 1000000000;
    if (seconds > limit || seconds < -limit) return -3;
    return set_file_time(static_cast<t_filetime>(seconds) * 1000000000);
}

int c_time::set_now() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return set_file_time(
        static_cast<t_filetime>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}
