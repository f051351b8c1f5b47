/*
 * format_time builds a display text from a c_time. Each entry of the format array picks a style
 * for one element, and zero leaves that element out. The separator entry picks how elements are
 * joined: 0 nothing, 1 ASCII marks, 2 full-width marks, 3 a unit word after each element instead.
 * Elements always come in a fixed order: year, month, day, weekday, AM/PM, hour, minute, second,
 * millisecond.
 */
#include "explorer/time_format.h"

#include <cstdio>

namespace {

// Shift-JIS texts of the full-width separators and the Japanese unit words.
constexpr const char* k_year_word = "\x94\x4E";               // 年
constexpr const char* k_month_word = "\x8C\x8E";              // 月
constexpr const char* k_day_word = "\x93\xFA";                // 日
constexpr const char* k_weekday_word = "\x97\x6A\x93\xFA";    // 曜日
constexpr const char* k_hour_word = "\x8E\x9E";               // 時
constexpr const char* k_minute_word = "\x95\xAA";             // 分
constexpr const char* k_second_word = "\x95\x62";             // 秒
constexpr const char* k_ms_word = "\x83\x7E\x83\x8A\x95\x62"; // ミリ秒
constexpr const char* k_wide_slash = "\x81\x5E";              // ／
constexpr const char* k_wide_colon = "\x81\x46";              // ：
constexpr const char* k_wide_dot = "\x81\x44";                // ．
constexpr const char* k_wide_open = "\x81\x69";               // （
constexpr const char* k_wide_close = "\x81\x6A";              // ）
constexpr const char* k_wide_am = "\x82\x60\x82\x6C";         // ＡＭ
constexpr const char* k_wide_pm = "\x82\x6F\x82\x6C";         // ＰＭ
constexpr const char* k_am_word = "\x8C\xDF\x91\x4F";         // 午前
constexpr const char* k_pm_word = "\x8C\xDF\x8C\xE3";         // 午後

constexpr const char* k_short_days[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* k_long_days[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                        "Thursday", "Friday", "Saturday"};
// 日 月 火 水 木 金 土
constexpr const char* k_japanese_days[7] = {"\x93\xFA", "\x8C\x8E", "\x89\xCE", "\x90\x85",
                                            "\x96\xD8", "\x8B\xE0", "\x93\x79"};

// A number in style 1 (zero-filled to width), 2 (space-filled) or 3 (plain).
void number(std::string& out, int style, int width, int value) {
    char buffer[16];
    // For 5 with width 2, style 1 gives 05, style 2 a space then 5, and style 3 just 5; any style
    // other than 2 or 3 zero-fills. 16 bytes hold any int.
    if (style == 2)
        std::snprintf(buffer, sizeof buffer, "%*d", width, value);
    else if (style == 3)
        std::snprintf(buffer, sizeof buffer, "%d", value);
    else
        std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
    out += buffer;
}

// The separator before an element for separator styles 1 and 2.
void separator(std::string& out, int s, const char* narrow, const char* wide) {
    if (s == 1) out += narrow;
    if (s == 2) out += wide;
}

} // namespace

int format_time(const c_time* time, const t_time_format& f, std::string& out) {
    out.clear();
    if (!time) return -1;
    const c_time& t = *time;
    // A separator style above 3 falls back to 0, so the elements are simply run together.
    const int s = f[k_time_separator] <= 3 ? f[k_time_separator] : 0;

    if (f[k_time_year]) {
        // The year gets no separator, as nothing precedes it; unit words follow an element only in
        // separator style 3.
        number(out, f[k_time_year], 4, t.year);
        if (s == 3) out += k_year_word;
    }
    if (f[k_time_month]) {
        separator(out, s, "/", k_wide_slash);
        number(out, f[k_time_month], 2, t.month);
        if (s == 3) out += k_month_word;
    }
    if (f[k_time_day]) {
        separator(out, s, "/", k_wide_slash);
        number(out, f[k_time_day], 2, t.day);
        if (s == 3) out += k_day_word;
    }
    const bool has_date = f[k_time_year] || f[k_time_month] || f[k_time_day];
    const bool has_clock = f[k_time_ampm] || f[k_time_hour] || f[k_time_minute] ||
                           f[k_time_second] || f[k_time_millisecond];
    if (f[k_time_weekday]) {
        // % 7 keeps the index inside the seven-entry day tables. Weekday style 2 picks the long
        // names, 3 the Japanese table, and any other style the short names.
        const int day = t.weekday % 7;
        separator(out, s, "(", k_wide_open);
        if (f[k_time_weekday] == 2)
            out += k_long_days[day];
        else if (f[k_time_weekday] == 3)
            out += k_japanese_days[day];
        else
            out += k_short_days[day];
        // Styles 1 and 2 close the bracket opened above; style 3 opens none and appends the
        // weekday word instead.
        if (s == 1) out += ")";
        if (s == 2) out += k_wide_close;
        if (s == 3) out += k_weekday_word;
    } else if (has_date && has_clock) {
        // Without the weekday a space keeps the date apart from the time.
        out += ' ';
    }
    // AM/PM comes straight before the hour with no separator; styles 2 and 3 give the full-width
    // or word forms, and any other style the ASCII ones.
    if (f[k_time_ampm]) {
        const bool pm = t.afternoon != 0;
        if (f[k_time_ampm] == 2)
            out += pm ? k_wide_pm : k_wide_am;
        else if (f[k_time_ampm] == 3)
            out += pm ? k_pm_word : k_am_word;
        else
            out += pm ? "PM" : "AM";
    }
    if (f[k_time_hour]) {
        // With AM/PM shown, the 12-hour value is used. 13:05 with AM/PM, hour and minute in style
        // 1 and separator 1 gives PM01:05; noon gives PM00.
        number(out, f[k_time_hour], 2, f[k_time_ampm] ? t.hour12 : t.hour);
        if (s == 3) out += k_hour_word;
    }
    if (f[k_time_minute]) {
        separator(out, s, ":", k_wide_colon);
        number(out, f[k_time_minute], 2, t.minute);
        if (s == 3) out += k_minute_word;
    }
    if (f[k_time_second]) {
        separator(out, s, ":", k_wide_colon);
        number(out, f[k_time_second], 2, t.second);
        if (s == 3) out += k_second_word;
    }
    if (f[k_time_millisecond]) {
        separator(out, s, ".", k_wide_dot);
        // Milliseconds take width 3, so 7 gives 007 in style 1.
        number(out, f[k_time_millisecond], 3, t.millisecond);
        if (s == 3) out += k_ms_word;
    }
    return 0;
}
