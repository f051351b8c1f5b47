// A stream read ahead in pieces of whole lines, for the engines that
// stream text: every piece but the last ends after a line end the next
// bytes cannot extend (an LF, or a CR that another byte follows); the last
// holds the rest, possibly nothing. A line that runs over a chunk of the
// read-ahead is joined with its rest into a piece of its own; the other
// lines stay where they were read.
#pragma once

#include "foundation/read_ahead.h"

#include <cstddef>
#include <cstdio>
#include <vector>

class t_line_pieces {
  public:
    // zero_ends_text: a zero byte is the text's last byte (nothing after
    // it is read); else it is text. limit: the longest piece.
    t_line_pieces(std::FILE* stream, bool zero_ends_text, std::size_t limit,
                  std::size_t chunk_size = std::size_t(1) << 20);

    // The next piece, valid until the next call; last is set on the final
    // one, and on every call after it (with n 0). 0; -1 reading failed;
    // -2 a line longer than the limit.
    int next(const char*& bytes, std::size_t& n, bool& last);

    // Readable bytes after every piece, for block-wise scans.
    static constexpr std::size_t k_padding = t_read_ahead::k_padding;

  private:
    bool append(const char* bytes, std::size_t n);

    t_read_ahead reader_;
    bool zero_ends_text_;
    std::size_t limit_;
    // The chunk being given out: pieces up to cut, then the bytes after it
    // start the next piece.
    const char* chunk_ = nullptr;
    std::size_t chunk_size_ = 0, cut_ = 0, rest_from_ = 0;
    // A line that ran on from an earlier chunk, with the same padding.
    std::vector<char> tail_;
    std::size_t tail_size_ = 0;
    bool tail_given_ = false;
    bool ended_ = false;
};
