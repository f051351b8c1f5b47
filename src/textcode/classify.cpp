/*
 * Decides whether bytes are valid ASCII, EUC, Shift-JIS or JIS text, either one character at a
 * time through the classify_ functions or over a whole buffer through check_buffer. The
 * classifiers share a 256-entry ASCII kind table and a line-end scanner, and the EUC, Shift-JIS
 * and JIS classifiers fall back to the ASCII rule for bytes that are not their own. check_buffer
 * dispatches by kind to a check_ loop that reports the matching classifier failure plus one. For
 * input fed in chunks, the loop reports through *pending how many trailing bytes form an
 * unfinished character. The JIS mode lives in a caller-held int, so successive chunks must be
 * checked in order with the same mode variable.
 */
#include "textcode/classify.h"

#include "textcode/code_kinds.h"
#include "textcode/sjis_bytes.h"

#include <array>
#include <cstring>

namespace {

using u8 = unsigned char;

// ASCII byte kinds: 0 printable/space/tab, 1 CR or LF, 2 anything else.
constexpr std::array<u8, 256> make_ascii_kinds() {
    std::array<u8, 256> t{};
    // Every byte starts as kind 2, so after the loops below 0x00-0x08, 0x0B, 0x0C, 0x0E-0x1F and
    // 0x7F-0xFF stay kind 2.
    for (int b = 0; b < 256; ++b)
        t[b] = 2;
    for (int b = 0x20; b <= 0x7E; ++b)
        t[b] = 0;
    t['\t'] = 0;
    t['\r'] = 1;
    t['\n'] = 1;
    return t;
}
constexpr auto k_ascii = make_ascii_kinds();

struct jis_escape {
    const char* bytes;
    int length;
    int mode;
};
// Matched in this order.
constexpr jis_escape k_jis_escapes[] = {
    {"\x1B$@", 3, k_jis_kanji},  {"\x1B$B", 3, k_jis_kanji},       {"\x1B(J", 3, k_jis_roman},
    {"\x1B(H", 3, k_jis_roman},  {"\x1B(B", 3, k_jis_roman},       {"\x1B(I", 3, k_jis_kana},
    {"\x1B$(D", 4, k_jis_kanji}, {"\x1B&@\x1B$B", 6, k_jis_kanji},
};

// 0 matched (length, mode), 1 too short to tell, 2 no sequence matches.
int match_escape(const u8* s, std::int32_t available, std::int32_t* length, int* mode) {
    // A full match returns at once. short_prefix notes that the available bytes agree with the
    // start of a longer sequence: ESC $ with available 2 gives 1, so the caller can wait for more
    // input, while ESC X gives 2.
    bool short_prefix = false;
    for (const auto& e : k_jis_escapes) {
        if (available >= e.length) {
            if (std::memcmp(s, e.bytes, static_cast<std::size_t>(e.length)) == 0) {
                *length = e.length;
                *mode = e.mode;
                return 0;
            }
        } else if (std::memcmp(s, e.bytes, static_cast<std::size_t>(available)) == 0) {
            short_prefix = true;
        }
    }
    return short_prefix ? 1 : 2;
}

// Reached only on a CR or LF. A CR run is one line end only when an LF ends it: "\r\r\n" gives
// length 3 and k_eol_crs_lf, while "\r\r" gives a lone CR of length 1 and leaves the next CR to
// the next call. A CR at the end of available also counts as a lone CR.
int line_end_run(const u8* s, std::int32_t available, std::int32_t* length) {
    if (s[0] == '\n') {
        *length = 1;
        return k_eol_lf;
    }
    std::int32_t j = 1;
    while (j < available && s[j] == '\r')
        ++j;
    if (j < available && s[j] == '\n') {
        *length = j + 1;
        return j == 1 ? k_eol_crlf : k_eol_crs_lf;
    }
    *length = 1;
    return k_eol_cr;
}

} // namespace

int classify_ascii(const char* bytes, std::int32_t available, std::int32_t* length, int* cls) {
    const auto* s = reinterpret_cast<const u8*>(bytes);
    if (available < 1) return 1;
    // Kind 2 bytes fail with 1, and kind 1 bytes take their whole line-end run.
    switch (k_ascii[s[0]]) {
    case 0:
        *length = 1;
        *cls = k_class_plain;
        return 0;
    case 1:
        *cls = line_end_run(s, available, length);
        return 0;
    default:
        return 1;
    }
}

int classify_euc(const char* bytes, std::int32_t available, std::int32_t* length, int* cls) {
    const auto* s = reinterpret_cast<const u8*>(bytes);
    if (available < 1) return 5;
    u8 b = s[0];
    // Any byte 0xA1-0xFE leads a pair whose second byte must also be 0xA1-0xFE.
    if (b > 0xA0 && b != 0xFF) {
        if (available < 2) return 1;
        if (s[1] <= 0xA0 || s[1] == 0xFF) return 2;
        *length = 2;
        *cls = k_class_double;
        return 0;
    }
    if (b == 0x8E) {
        if (available < 2) return 3;
        if (s[1] < 0xA0 || s[1] > 0xDF) return 4;
        *length = 2;
        *cls = k_class_euc_kana;
        return 0;
    }
    // 0x8F is accepted alone with length 1, and the next calls classify the two bytes after it as
    // an ordinary pair.
    if (b == 0x8F) {
        *length = 1;
        *cls = k_class_euc_shift3;
        return 0;
    }
    // Bytes 0x80-0xA0 other than 0x8E and 0x8F, and 0xFF, fail the ASCII rule here and become 5.
    return classify_ascii(bytes, available, length, cls) == 0 ? 0 : 5;
}

int classify_sjis(const char* bytes, std::int32_t available, std::int32_t* length, int* cls) {
    const auto* s = reinterpret_cast<const u8*>(bytes);
    if (available < 1) return 3;
    u8 b = s[0];
    // A lead byte with nothing after it returns 1, meaning the character needs more input.
    if (is_lead_byte(b)) {
        if (available < 2) return 1;
        if (!is_trail_byte(s[1])) return 2;
        *length = 2;
        *cls = k_class_double;
        return 0;
    }
    if (classify_ascii(bytes, available, length, cls) == 0) return 0;
    if (is_hankaku_kana(b)) {
        *length = 1;
        *cls = k_class_hankaku_kana;
        return 0;
    }
    return 3;
}

int classify_jis(const char* bytes, std::int32_t available, int* mode, std::int32_t* length,
                 int* cls) {
    const auto* s = reinterpret_cast<const u8*>(bytes);
    if (available < 1) return 3;
    u8 b = s[0];
    // Escape failures pass through unchanged as 1 or 2, and *mode changes only on a full match.
    if (b == 0x1B) {
        int r = match_escape(s, available, length, mode);
        if (r != 0) return r;
        *cls = k_class_jis_escape;
        return 0;
    }
    if (b == 0x0F) {
        *mode = k_jis_roman;
        *length = 1;
        *cls = k_class_jis_shift_in;
        return 0;
    }
    if (b == 0x0E) {
        *mode = k_jis_kana;
        *length = 1;
        *cls = k_class_jis_shift_out;
        return 0;
    }
    // In kana mode, CR and LF are outside 0x20-0x5F and fail with 4.
    if (*mode == k_jis_kana) {
        if (b < 0x20 || b > 0x5F) return 4;
        *length = 1;
        *cls = k_class_jis_kana;
        return 0;
    }
    // Likewise, in kanji mode a line end fails with 6.
    if (*mode == k_jis_kanji) {
        if (available < 2) return 5;
        if (b < 0x21 || b > 0x7E || s[1] < 0x21 || s[1] > 0x7E) return 6;
        *length = 2;
        *cls = k_class_double;
        return 0;
    }
    return classify_ascii(bytes, available, length, cls) == 0 ? 0 : 3;
}

namespace {

// The per-code loops below give the same answers as calling the classifiers
// character by character, but skip runs of plain bytes through one table
// lookup each: detection reads every byte of large files.

inline int cut(bool last, std::int32_t at, std::int32_t length, std::int32_t* pending, int failure,
               bool own) {
    // With more input to come, *pending counts from the cut character to the buffer end: with
    // length 10 and a lead byte at 9, it is 1. The result then says only whether an own-class
    // character was already seen.
    if (last) return failure + 1;
    *pending = length - at;
    return own ? 0 : 1;
}

int check_ascii(const u8* s, std::int32_t n, std::int32_t i) {
    bool own = false;
    // A buffer of only CR and LF returns 1, and the first kind 2 byte returns 2.
    for (; i < n; ++i) {
        u8 k = k_ascii[s[i]];
        if (k == 2) return 2;
        own |= k == 0;
    }
    return own ? 0 : 1;
}

int check_euc(const u8* s, std::int32_t n, std::int32_t i, bool last, std::int32_t* pending) {
    bool own = false;
    while (i < n) {
        u8 b = s[i];
        // Bytes below 0x80 need only the table, since no CR and LF mix is invalid. The failures 6,
        // 3 and 5 below are classify_euc's 5, 2 and 4 plus one.
        if (b < 0x80) {
            if (k_ascii[b] == 2) return 6;
            ++i;
            continue;
        }
        if (b > 0xA0 && b != 0xFF) {
            if (i + 1 >= n) return cut(last, i, n, pending, 1, own);
            u8 t = s[i + 1];
            if (t <= 0xA0 || t == 0xFF) return 3;
            own = true;
            i += 2;
        } else if (b == 0x8E) {
            if (i + 1 >= n) return cut(last, i, n, pending, 3, own);
            u8 t = s[i + 1];
            if (t < 0xA0 || t > 0xDF) return 5;
            own = true;
            i += 2;
        } else if (b == 0x8F) {
            own = true;
            ++i;
        } else {
            return 6;
        }
    }
    return own ? 0 : 1;
}

int check_sjis(const u8* s, std::int32_t n, std::int32_t i, bool last, std::int32_t* pending) {
    bool own = false;
    while (i < n) {
        u8 b = s[i];
        if (b < 0x80) {
            if (k_ascii[b] == 2) return 4;
            ++i;
            continue;
        }
        if (is_lead_byte(b)) {
            if (i + 1 >= n) return cut(last, i, n, pending, 1, own);
            if (!is_trail_byte(s[i + 1])) return 3;
            own = true;
            i += 2;
        } else if (is_hankaku_kana(b)) {
            own = true;
            ++i;
        } else {
            return 4;
        }
    }
    return own ? 0 : 1;
}

int check_jis(const u8* s, std::int32_t n, std::int32_t i, bool last, std::int32_t* pending,
              int* mode) {
    bool own = false;
    while (i < n) {
        int m = *mode;
        u8 b = s[i];
        // Roman-mode bytes other than ESC, SO and SI, and complete kanji pairs, bypass
        // classify_jis. Every other byte goes through it, which also updates *mode.
        if (m == k_jis_roman && b != 0x1B && b != 0x0E && b != 0x0F) {
            if (k_ascii[b] == 2) return 4;
            ++i;
            continue;
        }
        // A kanji byte at n - 1 misses this path, so classify_jis returns 5 and the pair is
        // treated as cut.
        if (m == k_jis_kanji && i + 1 < n && b >= 0x21 && b <= 0x7E && s[i + 1] >= 0x21 &&
            s[i + 1] <= 0x7E) {
            own = true;
            i += 2;
            continue;
        }
        std::int32_t len = 0;
        int cls = 0;
        int r = classify_jis(reinterpret_cast<const char*>(s + i), n - i, mode, &len, &cls);
        // A short escape (1) and a cut kanji (5) are the only failures that can wait for the next
        // chunk. *mode keeps its value from before the cut bytes.
        if (r == 1 || r == 5) return cut(last, i, n, pending, r, own);
        if (r != 0) return r + 1;
        own = true; // every class but the Roman-mode ASCII ones is JIS's own
        i += len;
    }
    return own ? 0 : 1;
}

} // namespace

int check_buffer(int kind, const char* bytes, std::int32_t length, bool last, std::int32_t* pending,
                 int* jis_mode) {
    const auto* s = reinterpret_cast<const u8*>(bytes);
    std::int32_t start = 0;
    // *pending is cleared before the empty check, so a null or empty buffer returns 1 with nothing
    // pending.
    if (pending) *pending = 0;
    if (!bytes || length <= 0) return 1;
    std::int32_t dummy_pending = 0;
    int dummy_mode = k_jis_roman;
    // The dummies let the loops write unconditionally; without jis_mode, each call starts in Roman
    // mode.
    if (!pending) pending = &dummy_pending;
    if (!jis_mode) jis_mode = &dummy_mode;
    switch (kind) {
    case k_code_ascii:
        return check_ascii(s, length, start);
    case k_code_euc:
        return check_euc(s, length, start, last, pending);
    case k_code_sjis:
        return check_sjis(s, length, start, last, pending);
    case k_code_jis:
        return check_jis(s, length, start, last, pending, jis_mode);
    default:
        // Any other kind, including k_code_euc_or_sjis, returns 2.
        return 2;
    }
}
