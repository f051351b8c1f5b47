#include "textcode/line_pieces.h"

#include <cstring>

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

t_line_pieces::t_line_pieces(std::FILE* stream, bool zero_ends_text, std::size_t limit,
                             std::size_t chunk_size)
    : reader_(stream, chunk_size), zero_ends_text_(zero_ends_text), limit_(limit),
      tail_(k_padding) {}

bool t_line_pieces::append(const char* bytes, std::size_t n) {
    if (tail_size_ + n > limit_) return false;
    tail_.resize(tail_size_ + n + k_padding);
    std::memcpy(tail_.data() + tail_size_, bytes, n);
    tail_size_ += n;
    return true;
}

int t_line_pieces::next(const char*& bytes, std::size_t& n, bool& last) {
    last = false;
    if (ended_) {
        bytes = tail_.data();
        n = 0;
        last = true;
        return 0;
    }
    if (tail_given_) {
        tail_size_ = 0;
        tail_given_ = false;
    }
    if (chunk_) {
        // The chunk's lines after the joined one, then its unfinished line.
        if (rest_from_ < cut_) {
            bytes = chunk_ + rest_from_;
            n = cut_ - rest_from_;
            rest_from_ = cut_;
            return 0;
        }
        if (!append(chunk_ + cut_, chunk_size_ - cut_)) return -2;
        chunk_ = nullptr;
    }
    for (;;) {
        const char* chunk = nullptr;
        std::size_t k = 0;
        if (!reader_.next(chunk, k)) return -1;
        bool ends = k == 0;
        if (zero_ends_text_ && k > 0) {
            if (const void* zero = std::memchr(chunk, 0, k)) {
                k = static_cast<std::size_t>(static_cast<const char*>(zero) - chunk) + 1;
                ends = true;
            }
        }
        if (ends) {
            // The rest of the text is the last piece.
            if (!append(chunk, k)) return -2;
            ended_ = true;
            bytes = tail_.data();
            n = tail_size_;
            last = true;
            return 0;
        }
        const std::size_t cut = safe_cut(chunk, k);
        if (cut == 0) { // no line end yet: read on
            if (!append(chunk, k)) return -2;
            continue;
        }
        chunk_ = chunk;
        chunk_size_ = k;
        cut_ = cut;
        if (tail_size_ == 0) {
            bytes = chunk;
            n = cut;
            rest_from_ = cut;
            return 0;
        }
        // The line that ran on, joined with its rest only (up to the first
        // LF, or the cut).
        const void* lf = std::memchr(chunk, '\n', cut);
        rest_from_ = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - chunk) + 1 : cut;
        if (!append(chunk, rest_from_)) return -2;
        bytes = tail_.data();
        n = tail_size_;
        tail_given_ = true;
        return 0;
    }
}
