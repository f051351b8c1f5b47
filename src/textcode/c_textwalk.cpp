/*
 * Drives a walker's virtual hooks over a text: begin once, line for each line that split_line
 * cuts, and end once. walk handles a whole buffer. walk_stream reads pieces through t_line_pieces
 * and hands each one to walk_piece, which first offers the piece to whole_lines and otherwise
 * splits it line by line. line_number and line_offset_ keep running across pieces.
 */
#include "textcode/c_textwalk.h"

#include "textcode/line_pieces.h"
#include "textcode/split_line.h"

int c_textwalk::walk(const char* bytes, std::int32_t length) {
    // Neither begin nor end is called for this result.
    if (!bytes || length < 1) return -901;
    readable_after_line_ = 0;
    if (int r = begin(); r < 0) return r;
    std::int32_t line_number = 0;
    std::int32_t position = 0;
    for (;;) {
        line_offset_ = position;
        t_split sp;
        // A failed split returns -908 without calling end.
        if (split_line(bytes + position, length - position, sjis_aware_, sp) != 0) return -908;
        bool stop = false;
        int r = line(line_number, bytes + position, sp.content, stop);
        if (r < 0) {
            end(1, r, line_number);
            return r;
        }
        if (stop || position + sp.consumed >= length || sp.reached_zero) break;
        position += sp.consumed;
        ++line_number;
    }
    end(0, 0, line_number);
    return 0;
}

bool c_textwalk::walk_piece(const char* bytes, std::int32_t length, bool last,
                            std::int32_t& line_number, int& r) {
    // whole_lines is offered only for pieces that are not last and only when padding follows the
    // piece; walk sets readable_after_line_ to 0, so walk never offers it.
    if (!last && readable_after_line_ >= k_line_padding) {
        std::int32_t lines = 0;
        bool stop = false;
        r = whole_lines(line_number, bytes, length, lines, stop);
        if (r < 0) {
            end(1, r, line_number);
            return false;
        }
        if (r > 0) {
            r = 0;
            line_number += lines;
            line_offset_ += length;
            if (stop) {
                // line_number has already moved past the lines taken, so end gets the number of
                // the last one.
                end(0, 0, line_number > 0 ? line_number - 1 : 0);
                return false;
            }
            return true;
        }
    }
    std::int32_t position = 0;
    while (position < length) {
        t_split sp;
        if (split_line(bytes + position, length - position, sjis_aware_, sp) != 0) {
            r = -908;
            return false;
        }
        bool stop = false;
        r = line(line_number, bytes + position, sp.content, stop);
        if (r < 0) {
            end(1, r, line_number);
            return false;
        }
        // On the last piece, the line that reaches its end finishes the walk; any other piece is
        // walked to its end and then returns true.
        if (stop || sp.reached_zero || (last && position + sp.consumed >= length)) {
            end(0, 0, line_number);
            r = 0;
            return false;
        }
        position += sp.consumed;
        line_offset_ += sp.consumed;
        ++line_number;
    }
    return true;
}

int c_textwalk::walk_stream(std::FILE* in, bool refuse_zero, std::size_t chunk_size) {
    if (!in || chunk_size == 0) return -901;
    // The cap is INT32_MAX because lengths and offsets in the hooks are 32-bit.
    t_line_pieces pieces(in, true, static_cast<std::size_t>(INT32_MAX), chunk_size);
    static_assert(t_line_pieces::k_padding >= k_line_padding);
    readable_after_line_ = k_line_padding;
    std::int32_t line_number = 0;
    line_offset_ = 0;
    bool begun = false;
    int r = 0;
    for (;;) {
        const char* bytes = nullptr;
        std::size_t n = 0;
        bool last = false;
        if (const int got = pieces.next(bytes, n, last); got != 0) {
            r = got == -1 ? -910 : -908;
            if (begun) end(1, r, line_number);
            return r;
        }
        // An empty stream fails before begin is called.
        if (last && !begun && n == 0) return -901;
        // Only the last piece can hold a zero byte: it ends the text there.
        if (refuse_zero && last && n > 0 && bytes[n - 1] == 0) {
            if (begun) end(1, -911, line_number);
            return -911;
        }
        if (!begun) {
            if (r = begin(); r < 0) return r;
            begun = true;
        }
        if (!walk_piece(bytes, static_cast<std::int32_t>(n), last, line_number, r)) return r;
        // Called after each piece is walked and before the next read.
        lines_released();
        if (last) {
            // The text ended right after a line end: the walk ended on it.
            end(0, 0, line_number > 0 ? line_number - 1 : 0);
            return 0;
        }
    }
}
