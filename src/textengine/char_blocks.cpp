#include "textengine/char_blocks.h"

#include "textcode/equivalence.h"

#include <cstring>

int t_width_plan::build(int dir, unsigned categories) {
    direction = dir;
    mask = categories;
    for (int code = 0; code < 0x10000; ++code) {
        const auto first = static_cast<unsigned char>(code > 0xFF ? code >> 8 : code);
        const auto second = static_cast<unsigned char>(code & 0xFF);
        t_out& e = out[static_cast<std::size_t>(code)];
        e = code > 0xFF ? t_out{{first, second}, 2} : t_out{{first, 0}, 1};
        // An LF is looked up only where lines ending in LF are written
        // with CR LF.
        if (code == '\n') {
            e = {{'\r', '\n'}, 2};
            continue;
        }
        // Only units of the direction's source width change.
        if ((code > 0xFF) != (dir == equiv::to_half)) continue;
        equiv::t_unit_bytes converted;
        const int r =
            equiv::convert_unit(static_cast<std::uint16_t>(code), dir, categories, converted);
        if (r == equiv::k_convert_bad_direction) return r;
        if (r == 0)
            e = {{converted.bytes[0], converted.bytes[1]},
                 static_cast<std::uint8_t>(converted.length)};
    }
    return 0;
}

#if defined(VANTREL2_CHAR_BLOCKS)
#include "textcode/byte_masks.h"

namespace {

namespace bm = bytemask;

std::uint64_t lead_range(const bm::t_block64& v) {
    return bm::mask64(v, [](__m128i x) {
        return _mm_or_si128(bm::in_range(x, 0x81, 0x9F), bm::in_range(x, 0xE0, 0xFC));
    });
}

std::uint64_t below_rest(std::int32_t rest) {
    return rest >= 64 ? ~0ull : (1ull << rest) - 1;
}

// Copies src[0..span) to o, each event's unit replaced by what unit(at, o)
// writes there; unit moves o on and returns the source bytes it stood for.
// Reads up to 64 bytes past span.
template <class Unit>
char* copy_with_events(const char* src, std::uint64_t events, std::int32_t span, char* o,
                       Unit unit) {
    // Mostly a few bytes between events: one 16-byte copy, more only when
    // needed.
    const auto copy = [&](std::int32_t from, std::int32_t to) {
        std::memcpy(o, src + from, 16);
        if (to - from > 16) std::memcpy(o + 16, src + from + 16, 48);
        o += to - from;
    };
    std::int32_t pos = 0;
    while (events) {
        const int at = __builtin_ctzll(events);
        events &= events - 1;
        copy(pos, at);
        pos = at + unit(at, o);
    }
    copy(pos, span);
    return o;
}

} // namespace

t_block_result case_block(const unsigned char* s, std::int32_t rest, bool to_lower,
                          e_block_lines lines, char*& o) {
    const bm::t_block64 v = bm::load64(s);
    const unsigned char first = to_lower ? 'A' : 'a';
    const std::uint64_t letters =
        bm::mask64(v, [first](__m128i x) { return bm::in_range(x, first, first + 25); });
    std::uint64_t lead = bm::pair_leads(lead_range(v));
    const std::int32_t step = bm::leave_last_pair(lead);
    t_block_result r;
    r.span = rest < step ? rest : step;
    // A trail byte never changes; CR and LF are no letters, so a lead before
    // a line end needs no care here.
    r.marks = letters & ~(lead << 1) & below_rest(r.span);
    if (lines != e_block_lines::inside)
        r.lf = bm::mask64(v, [](__m128i x) { return bm::equal(x, '\n'); }) & below_rest(r.span);
    alignas(16) char flipped[144]; // copies below read up to 64 bytes past the span
    char* const to = lines == e_block_lines::lf ? flipped : o;
    for (int k = 0; k < 4; ++k) {
        const __m128i m = bm::expand_quarter(r.marks, k);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k),
                         _mm_xor_si128(v.v[k], _mm_and_si128(m, _mm_set1_epi8(0x20))));
    }
    if (lines != e_block_lines::lf) {
        o += r.span;
        return r;
    }
    // Each LF written as CR LF.
    o = copy_with_events(flipped, r.lf, r.span, o, [](int, char*& out) {
        std::memcpy(out, "\r\n", 2);
        out += 2;
        return 1;
    });
    return r;
}

t_block_result width_block(const unsigned char* s, std::int32_t rest, const t_width_plan& plan,
                           e_block_lines lines, char*& o) {
    const bm::t_block64 v = bm::load64(s);
    const bool to_half = plan.direction == equiv::to_half;
    const std::uint64_t kana = bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0xA0, 0xDF); });
    const std::uint64_t mark = bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0xDE, 0xDF); });
    t_block_result r;
    std::uint64_t ends = 0;
    if (lines != e_block_lines::inside) {
        r.lf = bm::mask64(v, [](__m128i x) { return bm::equal(x, '\n'); });
        ends = r.lf | bm::mask64(v, [](__m128i x) { return bm::equal(x, '\r'); });
    }
    // A unit of two needs its second byte in the same line.
    const std::uint64_t has_next = (rest > 64 ? ~0ull : below_rest(rest) >> 1) & ~(ends >> 1);
    const std::uint64_t can_lead = lead_range(v);
    const std::uint64_t lead = bm::pair_leads(can_lead) & has_next;
    const std::uint64_t single = ~(lead | lead << 1);
    // ｶﾞ: a kana (marks are kana too) followed by a mark starts a unit of
    // two; in a run of such bytes every other one does, from its start.
    const std::uint64_t kana_pair = bm::pair_leads(single & kana & (mark >> 1) & has_next);
    std::uint64_t two = lead | kana_pair;
    std::int32_t step = 64;
    // A unit starting at the last byte may be a pair whose second byte is
    // in the next block: that block takes it whole.
    if ((~(two << 1) & (can_lead | kana)) >> 63) {
        two &= ~(1ull << 63);
        step = 63;
    }
    r.span = rest < step ? rest : step;
    const std::uint64_t in_span = below_rest(r.span);
    const std::uint64_t starts = ~(two << 1) & in_span;
    r.marks = to_half ? two & in_span : starts & ~two & ~ends;
    // The units that may change: pairs of leads 0x81..0x84 and ｶﾞ (full to
    // half), or single bytes other than controls (half to full). The plan
    // gives others back unchanged, so a wider set is only slower; the bytes
    // between are copied as they are.
    std::uint64_t events;
    if (to_half) {
        const std::uint64_t low_lead =
            bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0x81, 0x84); });
        events = ((lead & low_lead) | kana_pair) & in_span;
    } else {
        const std::uint64_t control = bm::mask64(v, [](__m128i x) { return bm::below(x, 0x20); });
        events = starts & ~two & ~control;
    }
    // Lines that end in LF are written with CR LF: their LFs are events
    // too, which the plan turns into CR LF.
    r.lf &= in_span;
    if (lines == e_block_lines::lf) events |= r.lf;
    const t_width_plan::t_out* table = plan.out.data();
    const auto* text = reinterpret_cast<const char*>(s);
    o = copy_with_events(text, events, r.span, o, [s, two, table](int at, char*& out) {
        const unsigned pair = static_cast<unsigned>(two >> at) & 1u;
        const unsigned code = pair ? (s[at] << 8 | s[at + 1]) : s[at];
        std::memcpy(out, table[code].bytes, 2);
        out += table[code].length;
        return 1 + static_cast<int>(pair);
    });
    return r;
}

e_block_lines line_ends_of(const unsigned char* s, std::int32_t length) {
    std::uint64_t carry = 0; // a CR as the last byte of the block before
    bool any_cr = false, crlf = true;
    for (std::int32_t i = 0; i < length; i += 64) {
        const bm::t_block64 v = bm::load64(s + i);
        const std::uint64_t in = below_rest(length - i);
        const std::uint64_t cr = bm::mask64(v, [](__m128i x) { return bm::equal(x, '\r'); }) & in;
        const std::uint64_t lf = bm::mask64(v, [](__m128i x) { return bm::equal(x, '\n'); }) & in;
        any_cr |= cr != 0;
        // Each LF right after a CR, and each CR before an LF of the text.
        if (lf != (((cr << 1) | carry) & in) || ((cr << 1) & ~in) != 0) crlf = false;
        if (!crlf && any_cr) return e_block_lines::inside;
        carry = cr >> 63;
    }
    if (crlf && carry == 0 && any_cr) return e_block_lines::crlf;
    return any_cr ? e_block_lines::inside : e_block_lines::lf;
}

std::int32_t marked_lines(std::uint64_t marks, std::uint64_t lf, bool& open, std::int32_t& lines) {
    std::int32_t n = 0;
    while (lf) {
        const int at = __builtin_ctzll(lf);
        lf &= lf - 1;
        ++lines;
        const std::uint64_t before = at == 63 ? ~0ull >> 1 : (1ull << at) - 1;
        n += (open || (marks & before) != 0) ? 1 : 0;
        open = false;
        marks &= ~before;
    }
    open = open || marks != 0;
    return n;
}
#endif
