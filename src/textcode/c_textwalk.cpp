#include "textcode/c_textwalk.h"

#include "textcode/split_line.h"

int c_textwalk::walk(const char* bytes, std::int32_t length) {
    if (!bytes || length < 1) return -901;
    if (int r = begin(); r < 0) return r;
    std::int32_t line_number = 0;
    std::int32_t position = 0;
    for (;;) {
        t_split sp;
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
