// The character kinds of text jobs (letter case, width) 64 bytes at a time,
// for lines and for whole pieces of lines. Lead and trail bytes, and the
// units of width, come from bit masks, so that the constant changes between
// kanji, kana and ASCII cost no mispredicted branches. Every block reads 64
// bytes: callers guarantee that many readable bytes past their text.
#pragma once

#include <cstdint>
#include <vector>

// What each unit becomes under one set of width options, worked out once
// for all unit codes: index the code (a byte, or first byte * 256 + second
// byte).
struct t_width_plan {
    struct t_out {
        unsigned char bytes[2];
        std::uint8_t length;
    };
    int direction = -1;
    unsigned mask = ~0u;
    std::vector<t_out> out = std::vector<t_out>(0x10000);

    // 0, or the negative code of the unit conversion.
    int build(int direction, unsigned categories);
};

#if defined(__SSE2__)
#define VANTREL2_CHAR_BLOCKS 1

struct t_block_result {
    std::int32_t span = 0;   // bytes taken (a unit never ends past them)
    std::uint64_t marks = 0; // letters changed, or units of the source width
    std::uint64_t lf = 0;    // LF bytes (in pieces of lines)
};

// One block of s[0..rest): writes the converted bytes at o and moves it on.
// In a piece of lines (line_ends), CR and LF end lines: no unit spans them
// and they are not counted in marks.
t_block_result case_block(const unsigned char* s, std::int32_t rest, bool to_lower, bool line_ends,
                          char*& o);
t_block_result width_block(const unsigned char* s, std::int32_t rest, const t_width_plan& plan,
                           bool line_ends, char*& o);

// Whether every line end in s[0..length) is CR LF (length ends after one).
bool crlf_lines_only(const unsigned char* s, std::int32_t length);

// The lines that end at an LF of lf and hold a mark before it (open: the
// line that began before these bits holds one); open is updated to the
// line after the last LF, and lines counts the LFs.
std::int32_t marked_lines(std::uint64_t marks, std::uint64_t lf, bool& open, std::int32_t& lines);
#endif
