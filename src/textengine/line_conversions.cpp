// The line kinds that change characters: letter case and width.
#include "textcode/char_unit.h"
#include "textcode/equivalence.h"
#include "textengine/c_fileedit2.h"
#include "textengine/char_blocks.h"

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

// The width plan of the current options, kept for the next job.
t_width_plan& width_plan() {
    static thread_local t_width_plan plan;
    return plan;
}

} // namespace

#if defined(VANTREL2_CHAR_BLOCKS)
namespace {

// Room each block needs in the output: up to twice its 64 bytes (width,
// or LFs made CR LF), 64 more stored past them.
constexpr std::int32_t k_block_room = 256;

// Runs block over s[0..length) into out, handing each result to take.
// 0, or -2 when the output failed.
template <class Block, class Take>
int run_blocks(t_job_output& out, const unsigned char* s, std::int32_t length, Block block,
               Take take) {
    for (std::int32_t i = 0; i < length;) {
        char* o = out.room();
        if (!o) return -2;
        char* const room_end = o + t_job_output::k_room - k_block_room;
        while (i < length && o < room_end) {
            const t_block_result r = block(s + i, length - i, o);
            take(r);
            i += r.span;
        }
        out.commit(o);
    }
    return 0;
}

// The case or width (its plan made) of s[0..length) in blocks, into the
// job's output.
template <class Take>
int char_blocks(c_fileedit2& job, const unsigned char* s, std::int32_t length, e_block_lines lines,
                Take take) {
    if (job.kind() == k_job_case) {
        const bool to_lower = job.option_a;
        return run_blocks(
            job.output(), s, length,
            [to_lower, lines](const unsigned char* p, std::int32_t rest, char*& o) {
                return case_block(p, rest, to_lower, lines, o);
            },
            take);
    }
    const t_width_plan& plan = width_plan();
    return run_blocks(
        job.output(), s, length,
        [&plan, lines](const unsigned char* p, std::int32_t rest, char*& o) {
            return width_block(p, rest, plan, lines, o);
        },
        take);
}

// One line (with 64 bytes readable past it) in blocks, then its CR LF:
// 0, -2 or -3 as a line kind returns; changed tells whether a character
// changed.
int line_in_blocks(c_fileedit2& job, const unsigned char* s, std::int32_t length, bool& changed) {
    if (char_blocks(job, s, length, e_block_lines::inside,
                    [&](const t_block_result& r) { changed |= r.marks != 0; }) != 0)
        return -2;
    return job.output().write_eol() ? 0 : -3;
}

} // namespace
#endif

int c_fileedit2::case_line(const char* bytes, std::int32_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
#if defined(VANTREL2_CHAR_BLOCKS)
    if (readable_after_line() >= 64) {
        bool changed = false;
        const int r = line_in_blocks(*this, s, length, changed);
        if (changed) ++count;
        return r;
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

int c_fileedit2::ready_width_plan() {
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
    return 0;
}

int c_fileedit2::width_line(const char* bytes, std::int32_t length) {
    if (int r = ready_width_plan(); r != 0) return r;
    t_width_plan& plan = width_plan();
    const int direction = plan.direction;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const bool to_half = direction == equiv::to_half;
    const t_width_plan::t_out* table = plan.out.data();
    bool seen = false;
#if defined(VANTREL2_CHAR_BLOCKS)
    if (readable_after_line() >= 64) {
        const int r = line_in_blocks(*this, s, length, seen);
        if (seen) ++count;
        return r;
    }
#endif
    for (std::int32_t i = 0; i < length;) {
        char* o = output().room();
        if (!o) return -2;
        // Each unit writes at most 2 bytes; the last may run one past the
        // limit, so that no unit is cut.
        const std::int32_t limit =
            length - i > t_job_output::k_room / 2 - 2 ? i + t_job_output::k_room / 2 - 2 : length;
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

// Pieces of lines that all end in CR LF (as the output does) or all in LF
// are converted whole, their line ends with them. Other pieces go line by
// line.
int c_fileedit2::char_lines(const char* bytes, std::int32_t length, std::int32_t& lines) {
#if defined(VANTREL2_CHAR_BLOCKS)
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const e_block_lines ends = line_ends_of(s, length);
    if (ends == e_block_lines::inside) return 0;
    if (kind() == k_job_width)
        if (int r = ready_width_plan(); r != 0) return r;
    bool open = false;
    std::int32_t marked = 0;
    lines = 0;
    const auto take = [&](const t_block_result& r) {
        marked += marked_lines(r.marks, r.lf, open, lines);
    };
    if (char_blocks(*this, s, length, ends, take) != 0) return -2;
    count += marked;
    return 1;
#else
    (void)bytes, (void)length, (void)lines;
    return 0;
#endif
}
