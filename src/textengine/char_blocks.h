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
    std::uint64_t lf = 0;    // LF bytes taken (in whole lines)
};

// What a block holds: the inside of one line, or whole lines that end in
// CR LF (kept as they are), or in LF (written as CR LF).
enum class e_block_lines { inside, crlf, lf };

// One block of s[0..rest): writes the converted bytes at o and moves it on.
// In whole lines, CR and LF end lines: no unit spans them and they are not
// counted in marks.
t_block_result case_block(const unsigned char* s, std::int32_t rest, bool to_lower,
                          e_block_lines lines, char*& o);
t_block_result width_block(const unsigned char* s, std::int32_t rest, const t_width_plan& plan,
                           e_block_lines lines, char*& o);

// How the lines of s[0..length) end (length ends after a line end): all in
// CR LF, all in LF, or neither (inside: mixed or CR).
e_block_lines line_ends_of(const unsigned char* s, std::int32_t length);

// The lines that end at an LF of lf and hold a mark before it (open: the
// line that began before these bits holds one); open is updated to the
// line after the last LF, and lines counts the LFs.
std::int32_t marked_lines(std::uint64_t marks, std::uint64_t lf, bool& open, std::int32_t& lines);
#endif
