// The line kinds that change characters: letter case and width.
#include "textcode/char_unit.h"
#include "textcode/equivalence.h"
#include "textengine/c_fileedit2.h"

#include <array>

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

int c_fileedit2::case_line(const char* bytes, std::int32_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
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
    const std::int32_t converted_size = option_b ? 2 : 1;
    bool seen = false;
    for (std::int32_t i = 0; i < length;) {
        char* o = output().room();
        if (!o) return -2;
        // Each unit writes at most 2 bytes.
        const std::int32_t limit =
            length - i > t_job_output::k_room / 2 - 2 ? i + t_job_output::k_room / 2 - 2 : length;
        while (i < limit) {
            t_unit u = read_unit(bytes + i, length - i, true);
            equiv::t_unit_bytes out;
            if (u.length == converted_size) {
                seen = true;
                int r = equiv::convert_unit(u.code, direction, mask, out);
                if (r == equiv::k_convert_bad_direction) return -4;
                if (r == 0) {
                    *o++ = static_cast<char>(out.bytes[0]);
                    if (out.length == 2) *o++ = static_cast<char>(out.bytes[1]);
                    i += u.length;
                    continue;
                }
            }
            *o++ = bytes[i];
            if (u.length == 2) *o++ = bytes[i + 1];
            i += u.length;
        }
        output().commit(o);
    }
    if (seen) ++count;
    return output().write_eol() ? 0 : -3;
}
