#include "textcode/convert.h"

#include "foundation/background_writer.h"
#include "foundation/file_utils.h"
#include "platform/fs.h"
#include "platform/native_path.h"
#include "textcode/byte_masks.h"
#include "textcode/code_kinds.h"
#include "textcode/detect.h"
#include "textcode/jis_arith.h"
#include "textcode/line_pieces.h"
#include "textcode/sjis_bytes.h"
#include "textcode/split_line.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <tmmintrin.h> // the gather below is chosen at run time
#endif

namespace {
constexpr std::int32_t k_stage = 1 << 18;
// Writes on a thread of their own go in bigger pieces: each hand-over costs
// two thread switches.
constexpr std::int32_t k_background_stage = 1 << 20;
constexpr std::int32_t k_margin = 16; // most bytes one character can produce
} // namespace

t_text_sink::t_text_sink(std::FILE* stream, bool background_writes)
    : stream_(stream), stage_size_(background_writes ? k_background_stage : k_stage),
      buffer_(std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(stage_size_))) {
    if (background_writes) {
        writer_ = std::make_unique<t_background_writer>(stream);
        spare_ = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(stage_size_));
    }
}

t_text_sink::t_text_sink(char* block, std::int32_t block_size)
    : block_(block), block_size_(block_size),
      buffer_(std::make_unique_for_overwrite<char[]>(k_stage)) {}

t_text_sink::~t_text_sink() {
    if (writer_) writer_->wait();
}

// Passes the staged bytes on: to the writer thread (the staging buffer is
// swapped for the one it wrote before), or straight to the stream or block.
int t_text_sink::hand_over() {
    if (error_) return error_;
    if (used_ == 0) return 0;
    if (writer_) {
        if (!writer_->hand_over(buffer_, spare_, static_cast<std::size_t>(used_))) error_ = -3;
    } else if (stream_) {
        // Flushed at once, so that a full disk shows here and not only when
        // the caller closes the stream.
        if (std::fwrite(buffer_.get(), 1, static_cast<std::size_t>(used_), stream_) !=
                static_cast<std::size_t>(used_) ||
            std::fflush(stream_) != 0)
            error_ = -3;
    } else if (block_) {
        if (written_ + used_ >= block_size_) {
            error_ = -4;
        } else {
            std::memcpy(block_ + written_, buffer_.get(), static_cast<std::size_t>(used_));
        }
    } else {
        error_ = -4;
    }
    if (!error_) written_ += used_;
    used_ = 0;
    return error_;
}

int t_text_sink::flush() {
    hand_over();
    if (writer_ && !writer_->wait() && !error_) error_ = -3;
    return error_;
}

char* t_text_sink::room(std::int32_t n) {
    if (used_ + n > stage_size_) hand_over();
    return buffer_.get() + used_;
}

void t_text_sink::commit(char* end) {
    used_ = static_cast<std::int32_t>(end - buffer_.get());
}

int t_text_sink::write(const char* bytes, std::int32_t n) {
    while (n > 0) {
        std::int32_t chunk = n < stage_size_ ? n : stage_size_;
        char* p = room(chunk);
        if (error_) return error_;
        std::memcpy(p, bytes, static_cast<std::size_t>(chunk));
        used_ += chunk;
        bytes += chunk;
        n -= chunk;
    }
    return error_;
}

namespace {

using u8 = unsigned char;

inline char* put_eol(char* o, int line_end) {
    if (line_end == k_eol_cr) {
        *o++ = '\r';
    } else if (line_end == k_eol_lf) {
        *o++ = '\n';
    } else {
        *o++ = '\r';
        *o++ = '\n';
    }
    return o;
}

bool valid_line_end(int e) {
    return e == k_eol_cr || e == k_eol_lf || e == k_eol_crlf;
}
bool valid_code(int c) {
    return c == k_code_euc || c == k_code_sjis || c == k_code_jis;
}

// One decoded character (the slow path: kana, shifts, other bytes).
enum class unit_kind { byte, kanji, kana };
struct unit {
    unit_kind kind;
    std::int32_t length; // source bytes
    u8 a, b;             // byte; or JIS row/cell; or kana byte 0xA0..0xDF
};

// Line ends in the source: a CR LF, a CR run ending in LF, a lone CR or LF.
inline std::int32_t line_end_length(const u8* s, std::int32_t i, std::int32_t n) {
    if (s[i] == '\n') return 1;
    std::int32_t j = i + 1;
    while (j < n && s[j] == '\r')
        ++j;
    return (j < n && s[j] == '\n') ? j + 1 - i : 1;
}

// Sources decode one character; double_char is their fast path for the
// double-byte characters that make up most Japanese text.
struct sjis_source {
    static constexpr bool has_modes = false;
    static constexpr bool stateless = true;
    bool double_char(const u8* s, std::int32_t i, std::int32_t n, std::uint16_t& jis) const {
        unsigned lead = k_sjis_tables.lead_index[s[i]];
        if (lead == 0xFF || i + 1 >= n || !k_sjis_tables.trail[s[i + 1]]) return false;
        jis = k_sjis_tables.sjis_to_jis[lead << 8 | s[i + 1]];
        return true;
    }
    bool plain_ok() const { return true; }
    unit next(const u8* s, std::int32_t i, std::int32_t) {
        u8 c = s[i];
        if (is_hankaku_kana(c)) return {unit_kind::kana, 1, c, 0};
        return {unit_kind::byte, 1, c, 0};
    }
};

struct euc_source {
    static constexpr bool has_modes = false;
    static constexpr bool stateless = true;
    bool double_char(const u8* s, std::int32_t i, std::int32_t n, std::uint16_t& jis) const {
        u8 c = s[i];
        if (c <= 0xA0 || c == 0xFF || i + 1 >= n || s[i + 1] <= 0xA0 || s[i + 1] == 0xFF)
            return false;
        jis = static_cast<std::uint16_t>((c & 0x7F) << 8 | (s[i + 1] & 0x7F));
        return true;
    }
    bool plain_ok() const { return true; }
    unit next(const u8* s, std::int32_t i, std::int32_t n) {
        u8 c = s[i];
        if (c == 0x8E && i + 1 < n && s[i + 1] >= 0xA0 && s[i + 1] <= 0xDF)
            return {unit_kind::kana, 2, s[i + 1], 0};
        if (c == 0x8F) {
            // A JIS X 0212 character has no Shift-JIS or JIS X 0208 form:
            // write the replacement mark rather than a wrong kanji.
            if (i + 2 < n && s[i + 1] > 0xA0 && s[i + 1] != 0xFF && s[i + 2] > 0xA0 &&
                s[i + 2] != 0xFF)
                return {unit_kind::kanji, 3, k_geta_row, k_geta_cell};
            return {unit_kind::byte, 1, 0, 1}; // a lone shift byte is dropped
        }
        return {unit_kind::byte, 1, c, 0};
    }
};

struct jis_source {
    static constexpr bool has_modes = true;
    static constexpr bool stateless = false;
    int mode = k_jis_roman;
    bool double_char(const u8* s, std::int32_t i, std::int32_t n, std::uint16_t& jis) const {
        u8 c = s[i];
        if (mode != k_jis_kanji || c < 0x21 || c > 0x7E || i + 1 >= n || s[i + 1] < 0x21 ||
            s[i + 1] > 0x7E)
            return false;
        jis = static_cast<std::uint16_t>(c << 8 | s[i + 1]);
        return true;
    }
    bool plain_ok() const { return mode == k_jis_roman; }
    unit next(const u8* s, std::int32_t i, std::int32_t n) {
        u8 c = s[i];
        if (c == 0x1B) {
            // The two common ones first.
            if (n - i >= 3 && s[i + 2] == 'B' && (s[i + 1] == '$' || s[i + 1] == '(')) {
                mode = s[i + 1] == '$' ? k_jis_kanji : k_jis_roman;
                return {unit_kind::byte, 3, 0, 1};
            }
            static const struct {
                const char* seq;
                std::int32_t len;
                int mode;
            } k_seq[] = {{"\x1B$@", 3, k_jis_kanji},  {"\x1B$B", 3, k_jis_kanji},
                         {"\x1B(J", 3, k_jis_roman},  {"\x1B(H", 3, k_jis_roman},
                         {"\x1B(B", 3, k_jis_roman},  {"\x1B(I", 3, k_jis_kana},
                         {"\x1B$(D", 4, k_jis_kanji}, {"\x1B&@\x1B$B", 6, k_jis_kanji}};
            for (const auto& e : k_seq) {
                if (n - i >= e.len &&
                    std::memcmp(s + i, e.seq, static_cast<std::size_t>(e.len)) == 0) {
                    mode = e.mode;
                    return {unit_kind::byte, e.len, 0, 1}; // b = 1: nothing written
                }
            }
            return {unit_kind::byte, 1, c, 0}; // unknown escape: the byte is kept
        }
        if (c == 0x0F) {
            mode = k_jis_roman;
            return {unit_kind::byte, 1, 0, 1};
        }
        if (c == 0x0E) {
            mode = k_jis_kana;
            return {unit_kind::byte, 1, 0, 1};
        }
        if (mode == k_jis_kana && c >= 0x20 && c <= 0x5F)
            return {unit_kind::kana, 1, static_cast<u8>(c | 0x80), 0};
        return {unit_kind::byte, 1, c, 0};
    }
};

inline char* put16(char* o, std::uint16_t v) {
    o[0] = static_cast<char>(v >> 8);
    o[1] = static_cast<char>(v & 0xFF);
    return o + 2;
}

struct sjis_target {
    static constexpr bool has_modes = false;
    char* kanji(char* o, std::uint16_t jis) {
        return put16(o, k_sjis_tables.jis_to_sjis[(jis >> 1 & 0x3F80) | (jis & 0x7F)]);
    }
    char* kana(char* o, u8 k) {
        *o++ = static_cast<char>(k);
        return o;
    }
    char* plain(char* o) { return o; }
    char* finish(char* o) { return o; }
};

struct euc_target {
    static constexpr bool has_modes = false;
    char* kanji(char* o, std::uint16_t jis) { return put16(o, jis | 0x8080); }
    char* kana(char* o, u8 k) {
        *o++ = static_cast<char>(0x8E);
        *o++ = static_cast<char>(k);
        return o;
    }
    char* plain(char* o) { return o; }
    char* finish(char* o) { return o; }
};

struct jis_target {
    static constexpr bool has_modes = true;
    int mode = k_jis_roman;
    char* shift(char* o, int m) {
        if (mode == m) return o;
        mode = m;
        const char* seq = m == k_jis_kanji ? "\x1B$B" : m == k_jis_kana ? "\x1B(I" : "\x1B(B";
        std::memcpy(o, seq, 3);
        return o + 3;
    }
    char* kanji(char* o, std::uint16_t jis) { return put16(shift(o, k_jis_kanji), jis); }
    char* kana(char* o, u8 k) {
        o = shift(o, k_jis_kana);
        *o++ = static_cast<char>(k & 0x7F);
        return o;
    }
    char* plain(char* o) { return shift(o, k_jis_roman); }
    char* finish(char* o) {
        if (mode == k_jis_roman) return o;
        std::memcpy(o, "\x1B(J", 3);
        mode = k_jis_roman;
        return o + 3;
    }
};

// Escape sequences into each JIS mode, packed little-endian (first byte
// lowest).
inline constexpr std::uint64_t k_shift_le[3] = {0x42281B, 0x49281B, 0x42241B};

#if defined(__SSE2__)
// The window path: 64 bytes at a time for the stateless sources, when they
// hold only ASCII, line ends that stay as they are and double-byte
// characters (nearly all Japanese text). Lead and trail bytes are found
// with bit masks, the new bytes computed for all of them at once, so the
// constant changes between kanji and ASCII cost no mispredicted branches.
namespace bm = bytemask;

// The CR and LF bytes of a window (cr: its CRs) that the chosen line end
// changes, which the windows leave to the character path: every one for
// CR, lone CRs for LF, all but the pairs of CR LF for CR LF, none to keep.
inline std::uint64_t changed_line_ends(const bm::t_block64& v, const bm::t_block64& prv,
                                       const bm::t_block64& nxt, std::uint64_t cr, int line_end) {
    if (line_end == k_eol_keep) return 0;
    if (line_end == k_eol_lf) return cr;
    const std::uint64_t lf = bm::mask64(v, [](__m128i x) { return bm::equal(x, '\n'); });
    if (line_end == k_eol_cr) return cr | lf;
    const std::uint64_t next_lf = bm::mask64(nxt, [](__m128i x) { return bm::equal(x, '\n'); });
    const std::uint64_t prev_cr = bm::mask64(prv, [](__m128i x) { return bm::equal(x, '\r'); });
    return (cr & ~next_lf) | (lf & ~prev_cr);
}

// The new bytes of a window: pairs converted, single bytes unchanged.
// prv/nxt are the window's bytes moved by one, lead/trail the byte masks.
template <class Source, class Target>
inline __m128i pair_bytes(__m128i v, __m128i prv, __m128i nxt, __m128i lead, __m128i trail) {
    const __m128i low7 = _mm_set1_epi8(0x7F);
    if constexpr (std::is_same_v<Source, euc_source>) {
        if constexpr (std::is_same_v<Target, jis_target>) {
            return bm::blend(_mm_or_si128(lead, trail), _mm_and_si128(v, low7), v);
        } else {
            // JIS row/cell to Shift-JIS: lead ((j1 + 1) >> 1) + 0x70 or 0xB0;
            // trail j2 + 0x7E for even rows, + 0x1F or 0x20 for odd ones.
            const __m128i j1 = _mm_and_si128(v, low7);
            const __m128i upper = bm::below(j1, 0x5F);
            const __m128i lead_add =
                _mm_xor_si128(_mm_set1_epi8(static_cast<char>(0xB0)),
                              _mm_and_si128(upper, _mm_set1_epi8(static_cast<char>(0xB0 ^ 0x70))));
            const __m128i s1 = _mm_add_epi8(_mm_avg_epu8(j1, _mm_setzero_si128()), lead_add);
            const __m128i row = _mm_and_si128(prv, low7);
            const __m128i odd = bm::equal(_mm_and_si128(row, _mm_set1_epi8(1)), 1);
            const __m128i small = bm::below(j1, 0x60);
            const __m128i odd_add = _mm_xor_si128(_mm_set1_epi8(0x20),
                                                  _mm_and_si128(small, _mm_set1_epi8(0x20 ^ 0x1F)));
            const __m128i s2 = _mm_add_epi8(j1, bm::blend(odd, odd_add, _mm_set1_epi8(0x7E)));
            return bm::blend(lead, s1, bm::blend(trail, s2, v));
        }
    } else {
        // Shift-JIS to JIS: row ((c1 - 0x70 or 0xB0) << 1) less one when the
        // trail is below 0x9F; cell c2 less 0x1F, 0x20 or 0x7E.
        const __m128i high_lead = bm::in_range(v, 0xE0, 0xEF);
        const __m128i r0 = _mm_sub_epi8(
            v, _mm_add_epi8(_mm_set1_epi8(0x70), _mm_and_si128(high_lead, _mm_set1_epi8(0x40))));
        const __m128i row = _mm_add_epi8(_mm_add_epi8(r0, r0), bm::below(nxt, 0x9F));
        const __m128i below_9f = bm::below(v, 0x9F);
        const __m128i below_7f = bm::below(v, 0x7F);
        const __m128i sub = _mm_xor_si128(
            _mm_xor_si128(_mm_set1_epi8(0x7E), _mm_and_si128(below_9f, _mm_set1_epi8(0x7E ^ 0x20))),
            _mm_and_si128(below_7f, _mm_set1_epi8(0x20 ^ 0x1F)));
        const __m128i cell = _mm_sub_epi8(v, sub);
        const __m128i mark = std::is_same_v<Target, euc_target>
                                 ? _mm_set1_epi8(static_cast<char>(0x80))
                                 : _mm_setzero_si128();
        return bm::blend(lead, _mm_or_si128(row, mark),
                         bm::blend(trail, _mm_or_si128(cell, mark), v));
    }
}

// Converts from s[i] (a character start, with s[i - 1] and s[i + 64]
// readable) as far as the window holds only such characters, up to 64
// bytes; i stays where it was when the first character is not one.
template <class Source, class Target>
char* window_run(const u8* s, std::int32_t& i, char* o, Target& dst, int line_end) {
    const u8* w = s + i;
    const bm::t_block64 v = bm::load64(w);
    const bm::t_block64 prv = bm::load64(w - 1);
    const bm::t_block64 nxt = bm::load64(w + 1);
    std::uint64_t can_lead, trail_ok;
    if constexpr (std::is_same_v<Source, sjis_source>) {
        can_lead = bm::mask64(v, [](__m128i x) {
            return _mm_or_si128(bm::in_range(x, 0x81, 0x9F), bm::in_range(x, 0xE0, 0xEF));
        });
        trail_ok = bm::mask64(v, [](__m128i x) {
            return _mm_or_si128(bm::in_range(x, 0x40, 0x7E), bm::in_range(x, 0x80, 0xFC));
        });
    } else {
        can_lead = bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0xA1, 0xFE); });
        trail_ok = can_lead;
    }
    const std::uint64_t cr = bm::mask64(v, [](__m128i x) { return bm::equal(x, '\r'); });
    const std::uint64_t single = ~bm::mask64(v, [](__m128i x) { return x; }) & // ASCII
                                 ~changed_line_ends(v, prv, nxt, cr, line_end);
    std::uint64_t lead = bm::pair_leads(can_lead);
    const int limit = bm::leave_last_pair(lead);
    const std::uint64_t trail = lead << 1;
    const std::uint64_t bad = ~(lead | (trail & trail_ok) | (single & ~trail));
    int len = bad ? __builtin_ctzll(bad) : 64;
    if (len > limit) len = limit;
    if (len > 0 && len < 64 && (trail >> len & 1)) --len; // a lead whose trail is no trail
    // A CR LF is never cut: alone, its LF would become a line end of its own.
    if (len > 0 && (cr >> (len - 1) & 1)) --len;
    if (len == 0) return o;
    const std::uint64_t used = len == 64 ? ~0ull : (1ull << len) - 1;

    alignas(16) unsigned char out[128];
    for (int k = 0; k < 4; ++k) {
        const __m128i lv = bm::expand_quarter(lead, k);
        const __m128i tv = bm::expand_quarter(trail, k);
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 16 * k),
                        pair_bytes<Source, Target>(v.v[k], prv.v[k], nxt.v[k], lv, tv));
    }
    if constexpr (Target::has_modes) {
        // Escapes where the text changes between kanji and the rest.
        const std::uint64_t kanji = (lead | trail) & used;
        std::uint64_t changes =
            (kanji ^ ((kanji << 1) | (dst.mode == k_jis_kanji ? 1u : 0u))) & used;
        if (dst.mode == k_jis_kana) changes |= 1;
        int pos = 0;
        while (changes) {
            const int at = __builtin_ctzll(changes);
            changes &= changes - 1;
            std::memcpy(o, out + pos, 64);
            o += at - pos;
            pos = at;
            const std::uint32_t esc = static_cast<std::uint32_t>(
                k_shift_le[(kanji >> at & 1) ? k_jis_kanji : k_jis_roman]);
            std::memcpy(o, &esc, 4);
            o += 3;
        }
        std::memcpy(o, out + pos, 64);
        o += len - pos;
        dst.mode = (kanji >> (len - 1) & 1) ? k_jis_kanji : k_jis_roman;
    } else {
        std::memcpy(o, out, 64);
        o += len;
    }
    i += len;
    return o;
}
// The table of byte shuffles that gather the kept bytes of eight (bit k:
// byte k kept) to the front.
struct t_gather_table {
    alignas(16) std::array<std::array<std::uint8_t, 8>, 256> order{};
    constexpr t_gather_table() {
        for (int m = 0; m < 256; ++m) {
            int n = 0;
            for (int b = 0; b < 8; ++b)
                if (m >> b & 1) order[m][n++] = static_cast<std::uint8_t>(b);
            for (; n < 8; ++n)
                order[m][n] = 0x80; // zero
        }
    }
};
inline constexpr t_gather_table k_gather;

// Writes the bytes of out[0..len) whose bit in keep is set; out holds 8
// readable bytes past len.
__attribute__((target("ssse3,popcnt"))) char* compact_ssse3(const unsigned char* out,
                                                            std::uint64_t keep, int len, char* o) {
    if (len < 64) keep &= (1ull << len) - 1;
    for (int k = 0; k < len; k += 8) {
        const unsigned m = static_cast<unsigned>(keep >> k) & 0xFF;
        const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(out + k));
        const __m128i order =
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k_gather.order[m].data()));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), _mm_shuffle_epi8(bytes, order));
        o += __builtin_popcount(m);
    }
    return o;
}

char* compact_bytes(const unsigned char* out, std::uint64_t keep, int len, char* o) {
    for (int b = 0; b < len; ++b) {
        *o = static_cast<char>(out[b]);
        o += keep >> b & 1;
    }
    return o;
}

inline char* compact(const unsigned char* out, std::uint64_t keep, int len, char* o) {
    static const bool ssse3 = __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
    return ssse3 ? compact_ssse3(out, keep, len, o) : compact_bytes(out, keep, len, o);
}

// The window path of JIS text, for Shift-JIS and EUC targets: the usual
// escapes into kanji and back ("ESC $ B", "ESC ( B") are found with masks,
// the mode of every byte follows from their order, kanji pairs are
// converted as above and the escapes left out. Anything else (other
// escapes, shifts, kana, line ends that change, a kanji-mode byte that is
// no pair) ends the window before it.
template <class Target>
char* jis_window_run(const u8* s, std::int32_t& i, char* o, jis_source& src, int line_end) {
    if (src.mode == k_jis_kana) return o;
    const u8* w = s + i;
    const bm::t_block64 v = bm::load64(w);
    const bm::t_block64 prv = bm::load64(w - 1);
    const bm::t_block64 nxt = bm::load64(w + 1);
    const bm::t_block64 nxt2 = bm::load64(w + 2);
    std::uint64_t esc = 0, to_kanji = 0, to_roman = 0;
    for (int k = 0; k < 4; ++k) {
        const __m128i e = bm::equal(v.v[k], 0x1B);
        const __m128i b = _mm_and_si128(e, bm::equal(nxt2.v[k], 'B'));
        const auto bits = [k](__m128i x) {
            return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(x)))
                   << (16 * k);
        };
        esc |= bits(e);
        to_kanji |= bits(_mm_and_si128(b, bm::equal(nxt.v[k], '$')));
        to_roman |= bits(_mm_and_si128(b, bm::equal(nxt.v[k], '(')));
    }
    // Escapes that start in the last two bytes end in the next window.
    to_kanji &= ~(3ull << 62);
    to_roman &= ~(3ull << 62);
    const std::uint64_t escapes = to_kanji | to_roman;
    const std::uint64_t escape_bytes = escapes | escapes << 1 | escapes << 2;
    // The mode from the last byte of each escape on: a toggle, as long as
    // each escape changes the mode (checked below).
    const std::uint64_t toggles = bm::prefix_xor(escapes << 2);
    const std::uint64_t kanji_mode = src.mode == k_jis_kanji ? ~toggles : toggles;
    const std::uint64_t idle_escape =
        (((to_kanji << 2) & ~kanji_mode) | ((to_roman << 2) & kanji_mode)) >> 2;

    const std::uint64_t kanji_bytes = kanji_mode & ~escape_bytes;
    const std::uint64_t roman_bytes = ~kanji_mode & ~escape_bytes;
    const std::uint64_t in94 = bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0x21, 0x7E); });
    std::uint64_t lead = bm::pair_leads(kanji_bytes);
    const int limit = bm::leave_last_pair(lead);
    const std::uint64_t trail = lead << 1;
    const std::uint64_t cr = bm::mask64(v, [](__m128i x) { return bm::equal(x, '\r'); });
    const std::uint64_t roman_bad =
        bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0x0E, 0x0F); }) |
        changed_line_ends(v, prv, nxt, cr, line_end);
    const std::uint64_t stop = (esc & ~escapes) | idle_escape | (roman_bytes & roman_bad) |
                               (kanji_bytes & ~in94) | (lead & ~(kanji_bytes >> 1)) |
                               (trail & ~in94);
    int len = stop ? __builtin_ctzll(stop) : 64;
    if (len > limit) len = limit;
    if (len > 0 && len < 64 && (trail >> len & 1)) --len; // a pair is never cut
    if (len > 0 && (cr >> (len - 1) & 1)) --len;          // nor a CR LF
    if (len == 0) return o;

    alignas(16) unsigned char out[128];
    for (int k = 0; k < 4; ++k) {
        const __m128i lv = bm::expand_quarter(lead, k);
        const __m128i tv = bm::expand_quarter(trail, k);
        __m128i b;
        if constexpr (std::is_same_v<Target, euc_target>)
            b = bm::blend(_mm_or_si128(lv, tv),
                          _mm_or_si128(v.v[k], _mm_set1_epi8(static_cast<char>(0x80))), v.v[k]);
        else
            b = pair_bytes<euc_source, sjis_target>(v.v[k], prv.v[k], prv.v[k], lv, tv);
        _mm_store_si128(reinterpret_cast<__m128i*>(out + 16 * k), b);
    }
    const std::uint64_t used = len == 64 ? ~0ull : (1ull << len) - 1;
    if ((escapes & used) == 0) {
        std::memcpy(o, out, 64);
        o += len;
    } else {
        o = compact(out, ~escape_bytes, len, o);
    }
    src.mode = (kanji_mode >> (len - 1) & 1) ? k_jis_kanji : k_jis_roman;
    i += len;
    return o;
}
#endif

// Input is taken in blocks small enough that their output always fits the
// staging room (at most 5 bytes out per byte in: a JIS shift and a kana;
// the window path may store up to 64 bytes past what it keeps), so the
// inner loops never check for room.
constexpr std::int32_t k_block = k_stage / 16;
constexpr std::int32_t k_block_room = k_block * 5 + k_margin * 2 + 64;
static_assert(k_block_room <= k_stage);

// Converts s[0..n); the source's and target's states (JIS modes) carry over
// to the next piece, and the target's closing sequence is written after the
// last piece only. Pieces end after a line end, so no character or line-end
// run is ever cut.
template <class Source, class Target>
int convert_pair(const u8* s, std::int32_t n, int line_end, t_text_sink& out, Source& src,
                 Target& dst, bool last) {
    std::int32_t i = 0;
    while (i < n) {
        char* o = out.room(k_block_room);
        if (out.error()) return out.error();
        const std::int32_t end = n - i > k_block ? i + k_block : n;
        bool committed = false;
        std::int32_t window_from = 0; // after a window that went nowhere, bytes go one by one
        while (i < end) {
#if defined(__SSE2__)
            if constexpr (Source::stateless) {
                if (i >= window_from && i >= 1 && i + 64 <= end && i + 65 <= n) {
                    const std::int32_t before = i;
                    o = window_run<Source>(s, i, o, dst, line_end);
                    if (i != before) continue;
                    window_from = i + 16;
                }
            } else if constexpr (!std::is_same_v<Target, jis_target>) {
                if (i >= window_from && i >= 1 && i + 64 <= end && i + 66 <= n) {
                    const std::int32_t before = i;
                    o = jis_window_run<Target>(s, i, o, src, line_end);
                    if (i != before) continue;
                    window_from = i + 4; // mostly a shift the window does not take
                }
            }
#endif
            u8 c = s[i];
            std::uint16_t jis;
            if (src.double_char(s, i, n, jis)) {
                o = dst.kanji(o, jis);
                i += 2;
                continue;
            }
            if (c >= 0x20 && c < 0x7F && src.plain_ok()) {
                // Plain ASCII runs are copied as they are.
                o = dst.plain(o);
                do {
                    *o++ = static_cast<char>(c);
                    ++i;
                } while (i < end && (c = s[i]) >= 0x20 && c < 0x7F);
                continue;
            }
            if (c == '\r' || c == '\n') {
                o = dst.plain(o);
                std::int32_t len = line_end_length(s, i, n);
                if (line_end != k_eol_keep) {
                    o = put_eol(o, line_end);
                } else if (len <= k_margin) {
                    std::memcpy(o, s + i, static_cast<std::size_t>(len));
                    o += len;
                } else {
                    // A long CR run before LF: too big for the margin.
                    out.commit(o);
                    committed = true;
                    if (int r = out.write(reinterpret_cast<const char*>(s + i), len)) return r;
                    i += len;
                    break; // take fresh room
                }
                i += len;
                continue;
            }
            unit u = src.next(s, i, n);
            i += u.length;
            switch (u.kind) {
            case unit_kind::kanji:
                o = dst.kanji(o, static_cast<std::uint16_t>(u.a << 8 | u.b));
                break;
            case unit_kind::kana:
                o = dst.kana(o, u.a);
                break;
            default:
                if (u.b == 1) break; // a shift or escape of the source: nothing to write
                o = dst.plain(o);
                *o++ = static_cast<char>(u.a);
                break;
            }
        }
        if (!committed) out.commit(o);
    }
    if (last) {
        char* o = out.room(k_margin);
        out.commit(dst.finish(o));
    }
    return out.error();
}

// One conversion between two codes, fed piece by piece.
class t_converter {
  public:
    virtual ~t_converter() = default;
    virtual int feed(const u8* s, std::int32_t n, int line_end, t_text_sink& out, bool last) = 0;
};

template <class Source, class Target> class t_pair_converter : public t_converter {
  public:
    int feed(const u8* s, std::int32_t n, int line_end, t_text_sink& out, bool last) override {
        return convert_pair(s, n, line_end, out, src_, dst_, last);
    }

  private:
    Source src_;
    Target dst_;
};

std::unique_ptr<t_converter> make_converter(int from, int to) {
    if (from == k_code_euc && to == k_code_sjis)
        return std::make_unique<t_pair_converter<euc_source, sjis_target>>();
    if (from == k_code_sjis && to == k_code_euc)
        return std::make_unique<t_pair_converter<sjis_source, euc_target>>();
    if (from == k_code_sjis && to == k_code_jis)
        return std::make_unique<t_pair_converter<sjis_source, jis_target>>();
    if (from == k_code_jis && to == k_code_sjis)
        return std::make_unique<t_pair_converter<jis_source, sjis_target>>();
    if (from == k_code_euc && to == k_code_jis)
        return std::make_unique<t_pair_converter<euc_source, jis_target>>();
    if (from == k_code_jis && to == k_code_euc)
        return std::make_unique<t_pair_converter<jis_source, euc_target>>();
    return nullptr;
}

} // namespace

int convert_codes(const char* bytes, std::int32_t length, int from, int to, int line_end,
                  t_text_sink& out) {
    if (!bytes || length < 0 || !valid_code(from) || !valid_code(to) || from == to) return -1;
    if (line_end != k_eol_keep && !valid_line_end(line_end)) return -1;
    auto converter = make_converter(from, to);
    if (!converter) return -1;
    int r = converter->feed(reinterpret_cast<const u8*>(bytes), length, line_end, out, true);
    if (r == 0) r = out.flush();
    return r;
}

int convert_line_ends(const char* bytes, std::int32_t length, bool sjis, int line_end,
                      t_text_sink& out) {
    if (!bytes || length < 0 || !valid_line_end(line_end)) return -1;
    const char eol[2] = {line_end == k_eol_lf ? '\n' : '\r', '\n'};
    const std::int32_t eol_len = line_end == k_eol_crlf ? 2 : 1;
    const auto* s = reinterpret_cast<const u8*>(bytes);
    // Zero bytes are text here: a conversion must not cut the file at one.
    std::int32_t pos = 0;
    while (pos < length) {
        std::int32_t i = pos;
        while (i < length) {
            u8 b = s[i];
            if (b == '\r' || b == '\n') break;
            // A lead byte never takes a line end as its trail.
            i += (sjis && is_lead_byte(b) && i + 1 < length && s[i + 1] != '\r' && s[i + 1] != '\n')
                     ? 2
                     : 1;
        }
        if (int r = out.write(bytes + pos, i - pos)) return r;
        if (int r = out.write(eol, eol_len)) return r;
        pos = i < length ? i + line_end_length(s, i, length) : i;
    }
    return out.flush();
}

namespace {

// Streams the source through the conversion in pieces of whole lines, read
// ahead on a thread of their own, so memory stays small whatever the
// file's size. 0, or -3.
int stream_convert(std::FILE* in, int kind, int to, int line_end, t_text_sink& sink) {
    const bool codes = kind != to && valid_code(kind);
    std::unique_ptr<t_converter> converter = codes ? make_converter(kind, to) : nullptr;
    if (codes && !converter) return -3;
    // Zero bytes are text here: a conversion must not cut the file at one.
    t_line_pieces pieces(in, false, static_cast<std::size_t>(k_load_limit));
    for (;;) {
        const char* bytes = nullptr;
        std::size_t n = 0;
        bool last = false;
        if (pieces.next(bytes, n, last) != 0) return -3;
        const auto len = static_cast<std::int32_t>(n);
        int r = 0;
        if (codes)
            r = converter->feed(reinterpret_cast<const u8*>(bytes), len, line_end, sink, last);
        else if (n > 0)
            r = convert_line_ends(bytes, len, kind == k_code_sjis, line_end, sink);
        if (r != 0) return -3;
        if (last) break;
    }
    return sink.flush() == 0 ? 0 : -3;
}

} // namespace

int convert_file(const char* source, const char* target, int from, int to, int line_end) {
    if (!source || !target) return -1;
    if (from != 0 && !valid_code(from)) return -1;
    if (!valid_code(to) || !valid_line_end(line_end)) return -1;
    if (platform::same_file(source, target)) return -1;

    int kind = from;
    if (kind == 0 && detect_code(source, &kind) != 0) return -2;
    if (file_size(source) <= 0) return -3;
    std::FILE* in = platform::open_stream(source, "rb");
    if (!in) return -3;

    // A target with content is written beside and renamed into place only
    // when complete, so a failure never costs its old content. A missing or
    // empty target (a reserved temporary name) is written directly: renaming
    // over a file makes some file systems flush it to disk at once.
    const std::int64_t existing = file_size(target);
    const bool direct = existing <= 0;
    std::string temp(direct ? target : "");
    if (!direct) {
        std::string folder = platform::folder_part(target);
        if (folder.empty()) folder.push_back('.');
        if (platform::create_unique_file(folder.c_str(), ".vantrel2-", temp, nullptr) != 0) {
            std::fclose(in);
            return -3;
        }
    }
    int r = -3;
    if (std::FILE* f = platform::open_stream(temp.c_str(), "wb")) {
        {
            t_text_sink sink(f, true);
            r = stream_convert(in, kind, to, line_end, sink);
        }
        if (std::fclose(f) != 0) r = -3;
    }
    std::fclose(in);
    if (direct) {
        if (r == 0) return 0;
        // Nothing of value was there: leave no half-written file.
        if (existing < 0)
            platform::remove_file(temp.c_str(), nullptr);
        else if (std::FILE* f = platform::open_stream(temp.c_str(), "wb"))
            std::fclose(f);
        return -3;
    }
    if (r == 0 && platform::move_path(temp.c_str(), target, true, false, nullptr) == 0) return 0;
    platform::remove_file(temp.c_str(), nullptr);
    return -3;
}
