// The line kinds that change characters: letter case and width.
#include "textcode/char_unit.h"
#include "textcode/equivalence.h"
#include "textengine/c_fileedit2.h"

int c_fileedit2::case_line(const char* bytes, std::int32_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char from = option_a ? 'A' : 'a';
    bool changed = false;
    // Lines are taken in pieces that fit the output's room; a piece may end
    // one byte late so that no two-byte unit is split.
    for (std::int32_t i = 0; i < length;) {
        char* o = output().room();
        if (!o) return -2;
        const std::int32_t limit =
            length - i > t_job_output::k_room - 2 ? i + t_job_output::k_room - 2 : length;
        while (i < limit) {
            unsigned char b = s[i];
            if (is_lead_byte(b) && i + 1 < length) {
                *o++ = static_cast<char>(b);
                *o++ = static_cast<char>(s[i + 1]);
                i += 2;
                continue;
            }
            // Only one-byte letters change (a marked katakana is never one).
            if (static_cast<unsigned char>(b - from) < 26) {
                b = static_cast<unsigned char>(b ^ 0x20);
                changed = true;
            }
            *o++ = static_cast<char>(b);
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
