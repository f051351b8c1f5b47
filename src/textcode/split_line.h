// The line splitter every line-based engine uses.
#pragma once

#include <cstdint>

struct t_split {
    std::int32_t content = 0;  // bytes before the line end
    std::int32_t consumed = 0; // content plus the line end
    bool had_line_end = false;
    bool reached_zero = false; // a zero byte ended the text
};

// Splits one line at bytes[0..available). Stops at a zero byte, LF, or CR (a
// run of CRs followed by LF is one line end), or at the end of the bytes.
// With sjis set a lead byte and its trail are one character; no trail byte
// is ever a zero, CR or LF, so the result is the same either way.
// 0, or -1 for a null pointer.
int split_line(const char* bytes, std::int32_t available, bool sjis, t_split& out);
