#include "textcode/detect.h"

#include "platform/fs.h"
#include "textcode/classify.h"
#include "textcode/code_kinds.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// One code's pass over the text. Each pass keeps its own cut character: the
// last `pending` bytes of what it has seen so far.
struct pass {
    int kind;
    int result = 1; // 0 own characters seen, 1 none yet, >= 2 invalid (final)
    int mode = k_jis_roman;
    std::int32_t pending = 0;

    bool active() const { return result < 2; }
    void feed(const char* tail_end, std::int32_t fresh, bool last) {
        // The bytes handed over are the pending ones (just before the fresh
        // bytes) followed by the fresh bytes.
        const char* start = tail_end - pending;
        std::int32_t length = pending + fresh;
        std::int32_t next_pending = 0;
        int r = check_buffer(kind, start, length, last, &next_pending, &mode);
        if (r >= 2) {
            result = r;
        } else if (r == 0) {
            result = 0;
        }
        pending = next_pending;
    }
};

// Keeps up to k_tail bytes of the previous chunk in front of each new one,
// so that every pass sees its cut character whole.
constexpr std::int32_t k_tail = 8;

class detector {
  public:
    detector() : passes_{{k_code_ascii}, {k_code_jis}, {k_code_euc}, {k_code_sjis}} {}

    bool any_active() const {
        for (const auto& p : passes_)
            if (p.active()) return true;
        return false;
    }
    // bytes are preceded in memory by at least the pending bytes of every pass.
    void feed(const char* bytes, std::int32_t n, bool last) {
        for (auto& p : passes_)
            if (p.active()) p.feed(bytes, n, last);
    }
    int kind() const {
        if (passes_[0].result == 0) return k_code_ascii;
        if (passes_[1].result == 0) return k_code_jis;
        return (passes_[2].result == 0 ? k_code_euc : 0) +
               (passes_[3].result == 0 ? k_code_sjis : 0);
    }

  private:
    pass passes_[4];
};

} // namespace

int detect_code(const char* path, int* kind) {
    if (!path || !kind) return -2;
    std::FILE* f = platform::open_stream(path, "rb");
    if (!f) return -1;
    constexpr std::int32_t k_chunk = 1 << 16;
    auto buffer = std::make_unique<char[]>(k_tail + k_chunk);
    char* fresh = buffer.get() + k_tail;
    detector d;
    long long total = 0;
    bool failed = false;
    for (;;) {
        std::size_t n = std::fread(fresh, 1, k_chunk, f);
        if (n < static_cast<std::size_t>(k_chunk) && std::ferror(f)) {
            failed = true;
            break;
        }
        total += static_cast<long long>(n);
        bool last = n < static_cast<std::size_t>(k_chunk);
        d.feed(fresh, static_cast<std::int32_t>(n), last);
        if (last || !d.any_active()) break;
        std::memcpy(buffer.get(), fresh + k_chunk - k_tail, k_tail);
    }
    std::fclose(f);
    if (failed || total == 0) return -1;
    *kind = d.kind();
    return 0;
}

int detect_bytes(const char* bytes, long long length, int* kind) {
    if (!bytes || !kind) return -2;
    if (length <= 0) return -1;
    detector d;
    // Passes read from memory in pieces that fit the 32-bit lengths; the
    // bytes before each piece are the ones just fed, so cut characters see
    // their start.
    constexpr long long k_piece = 1 << 30;
    for (long long at = 0; at < length && d.any_active(); at += k_piece) {
        long long n = length - at < k_piece ? length - at : k_piece;
        d.feed(bytes + at, static_cast<std::int32_t>(n), at + n >= length);
    }
    *kind = d.kind();
    return 0;
}
