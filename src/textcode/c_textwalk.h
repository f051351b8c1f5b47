// The line walker: cuts a text into lines and hands each to line().
#pragma once

#include "explorer/c_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class c_textwalk : public c_path2 {
  public:
    c_textwalk() = default;
    ~c_textwalk() override = default;

    // Called once before the first line; a negative result ends the walk
    // with that result.
    virtual int begin() { return 0; }
    // Called once after the walk: failed with the error code and the line
    // number reached.
    virtual void end(int failed, int error, std::int32_t line_number) {
        (void)failed, (void)error, (void)line_number;
    }
    // Called for every line (without its line end). A negative result ends
    // the walk with that result; setting stop ends it normally.
    virtual int line(std::int32_t line_number, const char* bytes, std::int32_t length, bool& stop) {
        (void)line_number, (void)bytes, (void)length, (void)stop;
        return 0;
    }

    // Walks bytes[0..length), which a zero byte must follow. The walk also
    // ends at a zero byte inside the text. 0; -901 no text; -908 splitting
    // failed; or the negative result of begin() or line().
    int walk(const char* bytes, std::int32_t length);

    // Walks a stream the same way, read ahead in chunks, without holding
    // more than two chunks and the longest line. With refuse_zero a zero
    // byte fails the walk (-911) instead of ending it. Also -910 reading
    // failed.
    int walk_stream(std::FILE* in, bool refuse_zero, std::size_t chunk_size = std::size_t(1) << 20);

    // Called by walk_stream with a piece of whole lines (each with its line
    // end) before walking them one by one: a walker that takes the piece at
    // once returns 1 with the number of lines it took, and sets stop to end
    // the walk after them; 0 has the lines walked one by one; a negative
    // result ends the walk with it. k_line_padding bytes after the piece
    // are readable.
    virtual int whole_lines(std::int32_t first_line, const char* bytes, std::int32_t length,
                            std::int32_t& lines, bool& stop) {
        (void)first_line, (void)bytes, (void)length, (void)lines, (void)stop;
        return 0;
    }

    // Called by walk_stream when the bytes of the lines walked so far are
    // about to be reused: a walker that keeps a pointer into them copies
    // what it needs.
    virtual void lines_released() {}

    // Bytes before the line being walked.
    std::int64_t line_offset() const { return line_offset_; }
    // Readable bytes after the end of every line walked (0, or
    // k_line_padding in a stream walk): room for block-wise scans.
    std::int32_t readable_after_line() const { return readable_after_line_; }
    static constexpr std::int32_t k_line_padding = 64;

    bool sjis_aware() const { return sjis_aware_; }
    void set_sjis_aware(bool on) { sjis_aware_ = on; }

  private:
    // Walks the lines of a piece; false when the walk is over (result in r).
    bool walk_piece(const char* bytes, std::int32_t length, bool last, std::int32_t& line_number,
                    int& r);

    bool sjis_aware_ = true;
    std::int64_t line_offset_ = 0;
    std::int32_t readable_after_line_ = 0;
};
