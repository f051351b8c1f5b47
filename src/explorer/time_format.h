// Dates and times of path entries as text: a time format of ten values picks
// which elements appear and in which style.
#pragma once

#include "explorer/c_time.h"

#include <array>
#include <cstdint>
#include <string>

// Year, month, day, weekday, AM/PM, hour, minute, second, millisecond: 0
// leaves the element out, 1 to 3 choose its style; then the separator style
// 0 to 3 (none, "/:()", full-width "／：（）", Japanese unit words).
using t_time_format = std::array<std::uint8_t, 10>;

enum t_time_element : std::uint8_t {
    k_time_year,
    k_time_month,
    k_time_day,
    k_time_weekday,
    k_time_ampm,
    k_time_hour,
    k_time_minute,
    k_time_second,
    k_time_millisecond,
    k_time_separator
};

// 2005/03/07 09:05
inline constexpr t_time_format k_default_time_format{1, 1, 1, 0, 0, 1, 1, 0, 0, 1};

// Writes the time in the format as system text (Shift-JIS) into out: 0, or -1
// for a missing time (out is then empty).
int format_time(const c_time* time, const t_time_format& format, std::string& out);
