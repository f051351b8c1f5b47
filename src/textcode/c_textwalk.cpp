#include "textcode/c_textwalk.h"

#include "foundation/read_ahead.h"
#include "textcode/split_line.h"

#include <cstring>
#include <vector>

int c_textwalk::walk(const char* bytes, std::int32_t length) {
    if (!bytes || length < 1) return -901;
    readable_after_line_ = 0;
    if (int r = begin(); r < 0) return r;
    std::int32_t line_number = 0;
    std::int32_t position = 0;
    for (;;) {
        line_offset_ = position;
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

bool c_textwalk::walk_piece(const char* bytes, std::int32_t length, bool last,
                            std::int32_t& line_number, int& r) {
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

namespace {

// Where a chunk may be cut so that no line end is split: after its last
// LF, else after its last CR that another byte follows (a run of CRs may
// still meet its LF in the next chunk). 0 when nowhere.
std::size_t safe_cut(const char* bytes, std::size_t n) {
    if (const void* lf = memrchr(bytes, '\n', n))
        return static_cast<std::size_t>(static_cast<const char*>(lf) - bytes) + 1;
    for (std::size_t k = n; k >= 2; --k) {
        if (bytes[k - 2] == '\r' && bytes[k - 1] != '\r') return k - 1;
    }
    return 0;
}

} // namespace

int c_textwalk::walk_stream(std::FILE* in, bool refuse_zero, std::size_t chunk_size) {
    if (!in || chunk_size == 0) return -901;
    t_read_ahead reader(in, chunk_size);
    static_assert(t_read_ahead::k_padding >= k_line_padding);
    readable_after_line_ = k_line_padding;
    // A line that runs on into the next chunk, with the same padding.
    std::vector<char> tail_bytes(k_line_padding);
    std::size_t tail = 0;
    const auto tail_append = [&](const char* bytes, std::size_t n) {
        tail_bytes.resize(tail + n + k_line_padding);
        std::memcpy(tail_bytes.data() + tail, bytes, n);
        tail += n;
    };
    std::int32_t line_number = 0;
    line_offset_ = 0;
    bool begun = false;
    int r = 0;
    for (;;) {
        const char* chunk = nullptr;
        std::size_t n = 0;
        if (!reader.next(chunk, n)) {
            if (begun) end(1, -910, line_number);
            return -910;
        }
        const bool last = n == 0;
        if (last && !begun && tail == 0) return -901;
        const void* zero = n > 0 ? std::memchr(chunk, 0, n) : nullptr;
        if (zero && refuse_zero) {
            if (begun) end(1, -911, line_number);
            return -911;
        }
        if (!begun) {
            if (r = begin(); r < 0) return r;
            begun = true;
        }
        // A zero byte ends the text: what follows it is never walked.
        const std::size_t usable =
            zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - chunk) + 1 : n;
        const bool ends_here = last || zero;
        const std::size_t cut = ends_here ? usable : safe_cut(chunk, usable);
        if (tail + usable > static_cast<std::size_t>(INT32_MAX)) {
            end(1, -908, line_number);
            return -908;
        }
        if (cut == 0 && !ends_here) { // no line end yet: read on
            tail_append(chunk, usable);
            continue;
        }
        std::size_t from = 0;
        if (tail > 0 || cut == 0) {
            // The line that ran on is joined with its rest only (up to the
            // first LF), the chunk's other lines are walked where they are.
            const void* lf = ends_here ? nullptr : std::memchr(chunk, '\n', cut);
            from = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - chunk) + 1 : cut;
            tail_append(chunk, from);
            const bool tail_is_last = ends_here && from == cut;
            if (!walk_piece(tail_bytes.data(), static_cast<std::int32_t>(tail), tail_is_last,
                            line_number, r))
                return r;
            lines_released();
            tail = 0;
        }
        if (from < cut && !walk_piece(chunk + from, static_cast<std::int32_t>(cut - from),
                                      ends_here, line_number, r))
            return r;
        lines_released();
        if (ends_here) {
            // The text ended right after a line end: the walk ended on it.
            end(0, 0, line_number > 0 ? line_number - 1 : 0);
            return 0;
        }
        tail_append(chunk + cut, usable - cut);
    }
}
