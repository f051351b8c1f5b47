// The calendar record that path entries keep their times in (local time).
#pragma once

#include "foundation/file_utils.h"

#include <cstdint>

class c_time {
  public:
    std::int16_t year = 0;
    std::uint8_t month = 0;   // 1-12
    std::uint8_t weekday = 0; // 0 = Sunday
    std::uint8_t day = 0;
    std::uint8_t hour = 0; // 0-23
    std::uint8_t minute = 0;
    std::uint8_t second = 0;
    std::uint8_t hour12 = 0;    // hour on the 12-hour dial: 0-11
    std::uint8_t afternoon = 0; // 1 from 12:00
    std::uint16_t millisecond = 0;

    // Each returns 0, -1 for a missing argument, or -3 when the time cannot
    // be converted to a local calendar time (the record is then unchanged).
    int set_file_time(t_filetime time);
    int set_file_time(const t_filetime* time);
    // Seconds since 1970-01-01 UTC; milliseconds become 0.
    int set_seconds(std::int64_t seconds);
    // The local clock.
    int set_now();
    // Copies a calendar time that is already local.
    int set_system_time(const t_systemtime& local);

    // Refreshes the 12-hour dial and the afternoon flag from the hour.
    void recompute();
};
