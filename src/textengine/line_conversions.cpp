// The line kinds that change characters: letter case and width.
#include "textcode/byte_masks.h"
#include "textcode/char_unit.h"
#include "textcode/equivalence.h"
#include "textengine/c_fileedit2.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// Per byte: 0 copied, 1 a letter that changes (flip 0x20), 2 a lead byte.
struct case_classes {
    std::array<unsigned char, 256> to_lower{}, to_upper{};
    constexpr case_classes() {
        for (int b = 0; b < 256; ++b) {
            unsigned char lead = is_lead_byte(static_cast<unsigned char>(b)) ? 2 : 0;
            to_lower[b] = lead ? lead : (b >= 'A' && b <= 'Z');
            to_upper[b] = lead ? lead : (b >= 'a' && b <= 'z');
        }
    }
};
constexpr case_classes k_case;

} // namespace

#if defined(__SSE2__)
namespace {

// Letter case of a line 64 bytes at a time (the walk guarantees readable
// bytes past the line's end). Lead and trail bytes come from masks, so the
// changing mix of kanji and letters costs no mispredicted branches.
// Returns the end of the output; changed tells whether a letter changed.
char* case_blocks(const unsigned char* s, std::int32_t length, bool to_lower, char* o,
                  bool& changed) {
    namespace bm = bytemask;
    const unsigned char first = to_lower ? 'A' : 'a';
    std::int32_t i = 0;
    while (i < length) {
        const bm::t_block64 v = bm::load64(s + i);
        const std::uint64_t can_lead = bm::mask64(v, [](__m128i x) {
            return _mm_or_si128(bm::in_range(x, 0x81, 0x9F), bm::in_range(x, 0xE0, 0xFC));
        });
        const std::uint64_t letters =
            bm::mask64(v, [first](__m128i x) { return bm::in_range(x, first, first + 25); });
        std::uint64_t lead = bm::pair_leads(can_lead);
        std::int32_t step = 64;
        if (lead >> 63) {
            lead &= ~(1ull << 63); // it leads a pair the next block starts with
            step = 63;
        }
        const std::int32_t rest = length - i;
        const std::uint64_t in_line = rest >= 64 ? ~0ull : (1ull << rest) - 1;
        const std::uint64_t flip =
            letters & ~(lead << 1) & in_line & (step == 63 ? ~(1ull << 63) : ~0ull);
        changed |= flip != 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i m = bm::expand16(static_cast<std::uint32_t>(flip >> (16 * k)) & 0xFFFF);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16 * k),
                             _mm_xor_si128(v.v[k], _mm_and_si128(m, _mm_set1_epi8(0x20))));
        }
        const std::int32_t taken = rest < step ? rest : step;
        o += taken;
        i += taken;
    }
    return o;
}

} // namespace
#endif

int c_fileedit2::case_line(const char* bytes, std::int32_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
#if defined(__SSE2__)
    if (readable_after_line() >= 64) {
        bool changed = false;
        // Pieces that fit the output's room, with 64 bytes to spare for the
        // last block's store; a piece never ends inside a pair.
        for (std::int32_t i = 0; i < length;) {
            char* o = output().room();
            if (!o) return -2;
            std::int32_t take = length - i;
            if (take > t_job_output::k_room - 128) {
                take = t_job_output::k_room - 128;
                // Step back to a character start: count the lead bytes
                // right before the cut.
                std::int32_t j = i + take;
                std::int32_t leads = 0;
                while (j - leads > i && is_lead_byte(s[j - leads - 1]))
                    ++leads;
                // An odd run of lead-range bytes ends in a lead: keep it
                // with its trail.
                if (leads % 2 == 1) --take;
            }
            output().commit(case_blocks(s + i, take, option_a, o, changed));
            i += take;
        }
        if (changed) ++count;
        return output().write_eol() ? 0 : -3;
    }
#endif
    const auto& cls = option_a ? k_case.to_lower : k_case.to_upper;
    unsigned changed = 0;
    // Lines are taken in pieces that fit the output's room; a piece may end
    // one byte late so that no two-byte unit is split. Only one-byte letters
    // change: trail bytes are stepped over with their lead byte.
    for (std::int32_t i = 0; i < length;) {
        char* o = output().room();
        if (!o) return -2;
        const std::int32_t limit =
            length - i > t_job_output::k_room - 2 ? i + t_job_output::k_room - 2 : length;
        // Branch-free: `trail` marks the byte after a lead byte, which is
        // copied as it is (its lead byte never is the last of a piece here,
        // since a piece may run one byte past the limit).
        unsigned trail = 0;
        while (i < limit || trail) {
            unsigned char b = s[i];
            unsigned c = cls[b];
            unsigned letter = c & 1u & ~trail;
            *o++ = static_cast<char>(b ^ (letter << 5));
            changed |= letter;
            trail = (c >> 1) & 1u & ~trail & static_cast<unsigned>(i + 1 < length);
            ++i;
        }
        output().commit(o);
    }
    if (changed) ++count;
    return output().write_eol() ? 0 : -3;
}

namespace {

// What each unit becomes under one set of width options, worked out once
// for all unit codes instead of per unit: index the code (a byte, or
// first byte * 256 + second byte).
struct t_width_plan {
    struct t_out {
        unsigned char bytes[2];
        std::uint8_t length;
    };
    int direction = -1;
    unsigned mask = ~0u;
    std::vector<t_out> out = std::vector<t_out>(0x10000);

    int build(int dir, unsigned categories) {
        direction = dir;
        mask = categories;
        for (int code = 0; code < 0x10000; ++code) {
            const auto first = static_cast<unsigned char>(code > 0xFF ? code >> 8 : code);
            const auto second = static_cast<unsigned char>(code & 0xFF);
            t_out& e = out[static_cast<std::size_t>(code)];
            e = code > 0xFF ? t_out{{first, second}, 2} : t_out{{first, 0}, 1};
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
};

#if defined(__SSE2__)
// Width conversion of s[i..limit) (a unit may end one byte past limit, not
// past length), 64 bytes at a time: the units are found with masks and
// each is looked up in the plan, so no branch depends on the text.
char* width_blocks(const unsigned char* s, std::int32_t& i, std::int32_t limit, std::int32_t length,
                   const t_width_plan::t_out* table, bool to_half, char* o, bool& seen) {
    namespace bm = bytemask;
    while (i < limit) {
        const bm::t_block64 v = bm::load64(s + i);
        const std::uint64_t can_lead = bm::mask64(v, [](__m128i x) {
            return _mm_or_si128(bm::in_range(x, 0x81, 0x9F), bm::in_range(x, 0xE0, 0xFC));
        });
        const std::uint64_t kana =
            bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0xA0, 0xDF); });
        const std::uint64_t mark =
            bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0xDE, 0xDF); });
        const std::int32_t rest = length - i;
        const std::uint64_t in_line = rest >= 64 ? ~0ull : (1ull << rest) - 1;
        // A pair needs its second byte inside the line.
        const std::uint64_t has_next = rest > 64 ? ~0ull : in_line >> 1;
        const std::uint64_t lead = bm::pair_leads(can_lead) & has_next;
        const std::uint64_t single = ~(lead | lead << 1);
        // ｶﾞ: runs of a kana and the marks after it pair up from their start.
        const std::uint64_t next_mark = (mark >> 1) & has_next;
        const std::uint64_t kana_run = single & (mark | (kana & next_mark));
        const std::uint64_t kana_pair = bm::pair_leads(kana_run) & next_mark & single;
        std::uint64_t two = lead | kana_pair;
        std::int32_t step = 64;
        if (two >> 63) {
            two &= ~(1ull << 63); // it starts a unit the next block takes whole
            step = 63;
        }
        const std::int32_t span = rest < step ? rest : step;
        const std::uint64_t in_span = span >= 64 ? ~0ull : (1ull << span) - 1;
        const std::uint64_t starts = ~(two << 1) & in_span;
        if (to_half ? (two & in_span) != 0 : (starts & ~two) != 0) seen = true;
        // The units that may change: pairs of leads 0x81..0x84 and ｶﾞ
        // (full to half), or single bytes other than controls (half to
        // full). The plan gives the others back unchanged, so a wider set
        // is only slower; everything between is copied as it is.
        std::uint64_t events;
        if (to_half) {
            const std::uint64_t low_lead =
                bm::mask64(v, [](__m128i x) { return bm::in_range(x, 0x81, 0x84); });
            events = ((lead & low_lead) | kana_pair) & in_span;
        } else {
            const std::uint64_t control =
                bm::mask64(v, [](__m128i x) { return bm::below(x, 0x20); });
            events = starts & ~two & ~control;
        }
        const unsigned char* w = s + i;
        std::int32_t pos = 0;
        while (events) {
            const int at = __builtin_ctzll(events);
            events &= events - 1;
            // Mostly a few bytes: one 16-byte copy, more only when needed.
            std::memcpy(o, w + pos, 16);
            if (at - pos > 16) std::memcpy(o + 16, w + pos + 16, 48);
            o += at - pos;
            const unsigned pair = static_cast<unsigned>(two >> at) & 1u;
            const unsigned code = (w[at] << (8 * pair)) | (w[at + 1] & (0u - pair));
            const t_width_plan::t_out& e = table[code];
            std::memcpy(o, e.bytes, 2);
            o += e.length;
            pos = at + 1 + static_cast<std::int32_t>(pair);
        }
        std::memcpy(o, w + pos, 64);
        o += span - pos;
        i += span;
        if (i >= limit) break;
    }
    return o;
}
#endif

t_width_plan& width_plan() {
    static thread_local t_width_plan plan;
    return plan;
}

} // namespace

int c_fileedit2::width_line(const char* bytes, std::int32_t length) {
    // Group flags in dialog order: symbols, digits, alphabet, katakana, kana
    // symbols, space.
    static constexpr int k_category_of_group[6] = {equiv::cat_symbol,      equiv::cat_digit,
                                                   equiv::cat_letter,      equiv::cat_kana,
                                                   equiv::cat_kana_symbol, equiv::cat_space};
    unsigned mask = 0;
    for (int g = 0; g < 6; ++g)
        if (option_groups[static_cast<std::size_t>(g)]) mask |= 1u << k_category_of_group[g];
    const int direction = option_b ? equiv::to_half : equiv::to_full;
    t_width_plan& plan = width_plan();
    if (plan.direction != direction || plan.mask != mask) {
        if (plan.build(direction, mask) != 0) {
            plan.direction = -1;
            return -4;
        }
    }
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const bool to_half = direction == equiv::to_half;
    const t_width_plan::t_out* table = plan.out.data();
    bool seen = false;
    for (std::int32_t i = 0; i < length;) {
        char* o = output().room();
        if (!o) return -2;
        // Each unit writes at most 2 bytes; the last may run one past the
        // limit, so that no unit is cut.
        const std::int32_t limit =
            length - i > t_job_output::k_room / 2 - 2 ? i + t_job_output::k_room / 2 - 2 : length;
#if defined(__SSE2__)
        if (readable_after_line() >= 64) {
            // Whole blocks: up to 63 bytes past the limit, 2 bytes out each.
            const std::int32_t block_limit = length - i > t_job_output::k_room / 2 - 128
                                                 ? i + t_job_output::k_room / 2 - 128
                                                 : length;
            o = width_blocks(s, i, block_limit, length, table, to_half, o, seen);
            output().commit(o);
            continue;
        }
#endif
        while (i < limit) {
            const unsigned char b = s[i];
            const bool has_next = i + 1 < length;
            // A pair, or ｶﾞ (a kana and its mark are one unit).
            const bool two =
                has_next &&
                (is_lead_byte(b) || (is_hankaku_kana(b) &&
                                     (s[i + 1] == k_voiced_mark || s[i + 1] == k_semivoiced_mark)));
            seen |= two == to_half;
            const t_width_plan::t_out& e = table[two ? (b << 8 | s[i + 1]) : b];
            o[0] = static_cast<char>(e.bytes[0]);
            o[1] = static_cast<char>(e.bytes[1]);
            o += e.length;
            i += two ? 2 : 1;
        }
        output().commit(o);
    }
    if (seen) ++count;
    return output().write_eol() ? 0 : -3;
}
