#include "filesearch/wildcard.h"

#include <cstddef>

namespace {

bool is_lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Bytes of the character at i: 2 after a lead byte that has a second byte.
std::size_t unit_at(std::string_view s, std::size_t i) {
    return is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

bool same_unit(std::string_view p, std::size_t pi, std::size_t pn, std::string_view n,
               std::size_t ni, std::size_t nn) {
    if (pn != nn) return false;
    if (pn == 1)
        return fold(static_cast<unsigned char>(p[pi])) == fold(static_cast<unsigned char>(n[ni]));
    return p[pi] == n[ni] && p[pi + 1] == n[ni + 1];
}

} // namespace

bool wildcard_match(std::string_view p, std::string_view n) {
    std::size_t pi = 0, ni = 0;
    // Where to resume after the last "*": the pattern just past it, and the
    // name position it currently absorbs up to.
    std::size_t star_p = std::string_view::npos, star_n = 0;
    while (ni < n.size()) {
        if (pi < p.size()) {
            const std::size_t pn = unit_at(p, pi);
            const std::size_t nn = unit_at(n, ni);
            if (pn == 1 && p[pi] == '*') {
                star_p = ++pi;
                star_n = ni;
                continue;
            }
            if ((pn == 1 && p[pi] == '?') || same_unit(p, pi, pn, n, ni, nn)) {
                pi += pn;
                ni += nn;
                continue;
            }
        }
        if (star_p == std::string_view::npos) return false;
        // Let the last "*" take one more character and try again from there.
        star_n += unit_at(n, star_n);
        ni = star_n;
        pi = star_p;
    }
    while (pi < p.size() && p[pi] == '*')
        ++pi;
    return pi == p.size();
}

bool wildcard_match_list(std::string_view list, std::string_view name) {
    std::size_t i = 0;
    while (i <= list.size()) {
        while (i < list.size() && list[i] == ' ')
            ++i;
        std::size_t end = i;
        while (end < list.size() && list[end] != ';')
            end += unit_at(list, end);
        if (end > list.size()) end = list.size();
        const std::string_view pattern = list.substr(i, end - i);
        if (pattern == "*.*" || (!pattern.empty() && wildcard_match(pattern, name))) return true;
        if (end >= list.size()) break;
        i = end + 1;
    }
    return false;
}
