#include "grep/c_wordgrep.h"

#include "foundation/file_utils.h"
#include "platform/fs.h"
#include "textcode/classify.h"
#include "textcode/code_kinds.h"
#include "textcode/convert.h"
#include "textcode/detect.h"
#include "textcode/split_line.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Zero bytes kept after every text in memory.
constexpr std::size_t k_tail = 16;
constexpr std::size_t k_first_buffer = (1 << 20) + k_tail;
// Bytes of a file's start that tell a Shift-JIS text from an EUC-JP one:
// Shift-JIS kana and most kanji fail as EUC-JP at their first byte.
constexpr std::int64_t k_probe = 256;

// The first byte of 0x80 or above, or -1.
std::int64_t first_high_byte(const unsigned char* s, std::int64_t n) {
    std::int64_t i = 0;
    for (; i + 64 <= n; i += 64) {
        unsigned char any = 0;
        for (int j = 0; j < 64; ++j)
            any |= s[i + j];
        if (any & 0x80) break;
    }
    for (; i < n; ++i)
        if (s[i] & 0x80) return i;
    return -1;
}

// JIS shifts and escapes: without them (and without bytes of 0x80 or above)
// a text can only be ASCII or no code at all.
bool has_jis_controls(const unsigned char* s, std::int64_t n) {
    const auto len = static_cast<std::size_t>(n);
    return std::memchr(s, 0x1B, len) || std::memchr(s, 0x0E, len) || std::memchr(s, 0x0F, len);
}

// False when the file's start is not valid EUC-JP (so the file is not).
bool may_be_euc(const unsigned char* s, std::int64_t n) {
    std::int32_t pending = 0;
    int mode = 0;
    const bool whole = n <= k_probe;
    return check_buffer(k_code_euc, reinterpret_cast<const char*>(s),
                        static_cast<std::int32_t>(whole ? n : k_probe), whole, &pending, &mode) < 2;
}

// EUC-JP single shift 3: its characters turn into other characters (or
// nothing) in Shift-JIS, so byte searches in the EUC-JP text do not tell.
bool has_shift3(const unsigned char* s, std::int64_t n) {
    return std::memchr(s, 0x8F, static_cast<std::size_t>(n)) != nullptr;
}

// Line ends between two line starts a and b of a text whose line ends are
// split as split_line does: LF, CR LF, CR CR ... LF, or a lone CR.
std::int32_t count_line_ends(const unsigned char* s, std::int64_t a, std::int64_t b) {
    if (a >= b) return 0;
    if (!std::memchr(s + a, '\r', static_cast<std::size_t>(b - a)))
        return static_cast<std::int32_t>(std::count(s + a, s + b, '\n'));
    // s[b] is readable: b starts a line that holds a candidate.
    std::int64_t lf = 0, cr = 0, cr_lf = 0, cr_cr = 0;
    for (std::int64_t i = a; i < b; ++i) {
        const unsigned char c = s[i];
        const unsigned char next = s[i + 1];
        lf += c == '\n';
        cr += c == '\r';
        cr_lf += (c == '\r') & (next == '\n');
        cr_cr += (c == '\r') & (next == '\r');
    }
    if (cr_cr == 0) return static_cast<std::int32_t>(lf + cr - cr_lf);
    // Runs of CRs: one line end when LF follows, else one per CR.
    std::int32_t lines = 0;
    for (std::int64_t p = a; p < b; ++lines) {
        t_split sp;
        split_line(reinterpret_cast<const char*>(s + p), static_cast<std::int32_t>(b - p), true,
                   sp);
        p += sp.consumed > 0 ? sp.consumed : 1;
    }
    return lines;
}

} // namespace

c_wordgrep::c_wordgrep() = default;
c_wordgrep::~c_wordgrep() = default;

int c_wordgrep::attach_words(c_grepwords* set, bool owned) {
    if (!set) return -1;
    if (set != owned_words_.get()) owned_words_.reset();
    if (owned && !owned_words_) owned_words_.reset(set);
    if (!owned && owned_words_.get() == set) (void)owned_words_.release();
    words_ = set;
    return 0;
}

int c_wordgrep::new_words() {
    c_grepwords* set = new (std::nothrow) c_grepwords(false);
    if (!set) return -2;
    return attach_words(set, true);
}

int c_wordgrep::hit(std::int32_t, const char*, std::int32_t, const t_grephit*, std::int32_t) {
    return 0;
}

int c_wordgrep::prepare_words() {
    if (!words_) return k_grep_no_words;
    if (words_->reindex() <= 0) return k_grep_no_group;
    for (std::int32_t i = 0; i < words_->count(); ++i)
        if (c_grepwords* g = words_->group(i)) g->reindex();
    try {
        if (hits_.capacity() < 64) hits_.reserve(64);
    } catch (const std::bad_alloc&) {
        return k_grep_no_hit_list;
    }
    if (plan_.build(*words_, sjis_aware()) != 0) return k_grep_no_memory;
    return 0;
}

int c_wordgrep::grep_file(const char* path) {
    if (int r = prepare_words(); r != 0) return r;
    if (!path || !*path) return k_grep_unreadable;
    return search_file(path);
}

int c_wordgrep::grep_text(const char* text, std::int32_t length) {
    if (int r = prepare_words(); r != 0) return r;
    if (!text || length < 1) return k_grep_no_text;
    return search_text(text, length);
}

int c_wordgrep::load(const char* path, std::int64_t& size) {
    size = 0;
    std::FILE* f = platform::open_stream(path, "rb");
    if (!f) return k_grep_unreadable;
    // Whole files are read straight into the buffer: a stream buffer would
    // only add a copy.
    std::setvbuf(f, nullptr, _IONBF, 0);
    bool ok = true;
    try {
        if (raw_.size() < k_first_buffer) raw_.resize(k_first_buffer);
        for (;;) {
            const std::size_t room = raw_.size() - k_tail - static_cast<std::size_t>(size);
            if (room == 0) {
                const std::size_t limit = static_cast<std::size_t>(k_load_limit);
                if (raw_.size() - k_tail >= limit) {
                    ok = false; // too large for the 32-bit sizes of the text tools
                    break;
                }
                raw_.resize(std::min(raw_.size() * 2, limit + k_tail));
                continue;
            }
            const std::size_t got = std::fread(raw_.data() + size, 1, room, f);
            size += static_cast<std::int64_t>(got);
            if (got < room) {
                ok = !std::ferror(f);
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::fclose(f);
    if (!ok) return k_grep_unreadable;
    std::memset(raw_.data() + size, 0, k_tail);
    return 0;
}

void c_wordgrep::release_buffers() {
    line_sink_.reset();
    std::vector<char>().swap(raw_);
    std::vector<char>().swap(converted_);
    std::vector<char>().swap(line_block_);
}

bool c_wordgrep::any_candidate(const unsigned char* text, std::int64_t length) const {
    for (const grepmatch::t_bytefinder* f : plan_.filters())
        if (f->find(text, 0, length) >= 0) return true;
    for (const grepmatch::t_bytefinder& f : plan_.euc_filters())
        if (f.find(text, 0, length) >= 0) return true;
    return false;
}

int c_wordgrep::search_file(const char* path) {
    std::int64_t size = 0;
    if (load(path, size) != 0) return k_grep_unreadable;
    if (size == 0) return k_grep_empty_text;
    const auto* raw = reinterpret_cast<const unsigned char*>(raw_.data());
    if (skim && plan_.impossible()) return 0;

    // Which code to convert from: the file's code as the detection of the
    // file conversion would find it, found with as little reading as the
    // decision needs. Only EUC-JP (2) and JIS (8) are converted.
    int from = k_code_sjis;
    if (convert && input_code != 0) {
        from = input_code;
    } else if (convert) {
        if (first_high_byte(raw, size) < 0) {
            // ASCII or nothing, unless JIS shifts make it JIS.
            int kind = 0;
            if (has_jis_controls(raw, size) && detect_bytes(raw_.data(), size, &kind) == 0 &&
                kind == k_code_jis)
                from = k_code_jis;
        } else if (may_be_euc(raw, size)) {
            // With bytes of 0x80 and above the file is EUC-JP (2) only when
            // it is valid EUC-JP and not valid Shift-JIS. Before checking the
            // whole file: when neither reading holds a candidate line, the
            // code does not matter.
            if (skim && plan_.has_euc_filters() && !has_shift3(raw, size) &&
                !any_candidate(raw, size))
                return 0;
            std::int32_t pending = 0;
            int mode = 0;
            if (check_buffer(k_code_euc, raw_.data(), static_cast<std::int32_t>(size), true,
                             &pending, &mode) == 0) {
                pending = 0;
                mode = 0;
                if (check_buffer(k_code_sjis, raw_.data(), static_cast<std::int32_t>(size), true,
                                 &pending, &mode) != 0)
                    from = k_code_euc;
            }
        }
    }
    if (from != k_code_euc && from != k_code_jis) return search_text(raw_.data(), size);

    // A valid EUC-JP text converts character by character, and its lines
    // start on character boundaries: converting only the lines that can
    // match gives the lines whole conversion would give.
    if (from == k_code_euc && skim && plan_.has_euc_filters() && !has_shift3(raw, size))
        return skim_text(raw, size, true);

    // Conversion never makes the text longer (EUC-JP and JIS characters
    // become Shift-JIS characters of the same or fewer bytes; line ends are
    // kept); the block leaves room all the same.
    const std::size_t need = static_cast<std::size_t>(size) * 2 + 64;
    try {
        if (converted_.size() < need) converted_.resize(need);
    } catch (const std::bad_alloc&) {
        return k_grep_unreadable;
    }

    std::int64_t converted = 0;
    try {
        t_text_sink sink(converted_.data(),
                         static_cast<std::int32_t>(std::min<std::size_t>(need, 0x7FFFFFFF)));
        if (convert_codes(raw_.data(), static_cast<std::int32_t>(size), from, k_code_sjis,
                          k_eol_keep, sink) != 0)
            return k_grep_unreadable;
        converted = sink.written();
    } catch (const std::bad_alloc&) {
        return k_grep_unreadable;
    }
    if (converted == 0) return k_grep_empty_text;
    std::memset(converted_.data() + converted, 0, k_tail);
    return search_text(converted_.data(), converted);
}

int c_wordgrep::search_text(const char* text, std::int64_t length) {
    if (!text || length < 1) return k_grep_no_text;
    if (!skim) return walk(text, static_cast<std::int32_t>(length));
    return skim_text(reinterpret_cast<const unsigned char*>(text), length, false);
}

int c_wordgrep::skim_text(const unsigned char* s, std::int64_t n, bool euc) {
    if (plan_.impossible()) return 0;
    // The byte searches: for the Shift-JIS text, or for the EUC-JP text
    // whose candidate lines are converted one by one.
    std::vector<const grepmatch::t_bytefinder*>& filters = filters_;
    try {
        if (euc) {
            filters.clear();
            for (const auto& f : plan_.euc_filters())
                filters.push_back(&f);
        } else {
            filters = plan_.filters();
        }
        next_.assign(filters.size(), -2); // -2 not searched yet, -1 none left
    } catch (const std::bad_alloc&) {
        return k_grep_no_memory;
    }
    std::int64_t pos = 0;     // the start of the first line not yet examined
    std::int64_t counted = 0; // a line start whose number is known
    std::int32_t line_number = 0;
    std::int64_t end = -1; // where the text ends: its first zero byte, once needed
    for (;;) {
        if (cancel_requested()) break;
        std::int64_t c = -1;
        for (std::size_t k = 0; k < filters.size(); ++k) {
            if (next_[k] != -1 && next_[k] < pos) next_[k] = filters[k]->find(s, pos, n);
            if (next_[k] >= 0 && (c < 0 || next_[k] < c)) c = next_[k];
        }
        if (c < 0) break;
        if (end < 0) {
            const void* zero = std::memchr(s, 0, static_cast<std::size_t>(n));
            end = zero ? static_cast<const unsigned char*>(zero) - s : n;
        }
        if (c >= end) break;
        std::int64_t start = c;
        while (start > pos && s[start - 1] != '\n' && s[start - 1] != '\r')
            --start;
        line_number += count_line_ends(s, counted, start);
        counted = start;
        t_split sp;
        if (split_line(reinterpret_cast<const char*>(s + start),
                       static_cast<std::int32_t>(end - start), sjis_aware(), sp) != 0)
            return k_grep_split_failed;
        const char* line = reinterpret_cast<const char*>(s + start);
        std::int32_t length = sp.content;
        if (euc && length > 0) {
            if (int r = convert_line(line, length); r != 0) return r;
            line = converted_line_;
            length = converted_length_;
        }
        if (int r = examine_line(line_number, line, length); r < 0) return r;
        if (sp.reached_zero || start + sp.consumed >= end) break;
        pos = start + sp.consumed;
        counted = pos;
        ++line_number;
    }
    return 0;
}

int c_wordgrep::convert_line(const char* euc, std::int32_t length) {
    // Lines are appended to one block for as long as it has room, so that a
    // conversion target is not made for every file.
    const std::size_t need = static_cast<std::size_t>(length) + 64;
    try {
        if (!line_sink_ || line_sink_->error() != 0 ||
            static_cast<std::size_t>(line_sink_->written()) + need >= line_block_.size()) {
            line_sink_.reset();
            const std::size_t size = std::max<std::size_t>(need * 2, std::size_t{4} << 20);
            if (line_block_.size() < size) line_block_.resize(size);
            line_sink_ = std::make_unique<t_text_sink>(
                line_block_.data(),
                static_cast<std::int32_t>(std::min<std::size_t>(line_block_.size(), 0x7FFFFFFF)));
        }
    } catch (const std::bad_alloc&) {
        return k_grep_unreadable;
    }
    const long long before = line_sink_->written();
    if (convert_codes(euc, length, k_code_euc, k_code_sjis, k_eol_keep, *line_sink_) != 0)
        return k_grep_unreadable;
    converted_line_ = line_block_.data() + before;
    converted_length_ = static_cast<std::int32_t>(line_sink_->written() - before);
    return 0;
}

int c_wordgrep::examine_line(std::int32_t line_number, const char* bytes, std::int32_t length) {
    const int r = plan_.examine(reinterpret_cast<const unsigned char*>(bytes), length, hits_);
    if (r < 0) return k_grep_hits_full;
    if (r == 0) return 0;
    return hit(line_number, bytes, length, hits_.data(), static_cast<std::int32_t>(hits_.size()));
}

int c_wordgrep::line(std::int32_t line_number, const char* bytes, std::int32_t length, bool& stop) {
    if (cancel_requested()) {
        stop = true;
        return 0;
    }
    return examine_line(line_number, bytes, length);
}
