/*
 * Splits stored bytes into lines at CR LF, CR or LF, records each line's stored span, line end and
 * normalised text, and returns the text with every line end as one LF. take must run before give,
 * because give compares the shown lines against stored_, normal_ and lines_ as take left them.
 * add_line appends to normal_ in line order, so each line's normalised text follows the one
 * before. give matches equal lines from the start and from the end, writes matched lines with
 * their stored bytes and line end, and gives every other line the dominant line end. shown_form
 * and crlf_form are conversions that use no state.
 */
#include "editor/c_lineends.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by t_eol, so the order must match the enum; k_none writes nothing.
constexpr std::string_view k_eol_bytes[] = {"", "\r", "\n", "\r\n"};

// Splits shown text at LF: every piece but the last had a line end.
std::vector<std::string_view> shown_lines(std::string_view shown) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // A text without LF gives one piece, and a trailing LF gives an empty last piece: "a\nb\n"
    // gives "a", "b", "".
    for (;;) {
        std::size_t lf = shown.find('\n', start);
        if (lf == std::string_view::npos) {
            out.push_back(shown.substr(start));
            return out;
        }
        out.push_back(shown.substr(start, lf - start));
        start = lf + 1;
    }
}

} // namespace

void c_lineends::add_line(std::size_t start, std::size_t length, t_eol eol) {
    // normal_length is filled in after the append, because the normalised length can differ from
    // the stored length.
    t_line line{start, length, eol, normal_.size(), 0};
    // Reads stored_, so take must assign the bytes before adding any line.
    const std::string_view text = std::string_view(stored_).substr(start, length);
    if (normaliser)
        normal_ += normaliser(text);
    else
        normal_.append(text);
    line.normal_length = normal_.size() - line.normal_start;
    lines_.push_back(line);
}

std::string c_lineends::take(std::string_view stored) {
    stored_.assign(stored.data(), stored.size());
    normal_.clear();
    lines_.clear();
    // One count per t_eol; the k_none slot is never incremented.
    std::array<std::size_t, 4> counts{};
    std::string shown;
    shown.reserve(stored.size());
    std::size_t start = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c != '\r' && c != '\n') continue;
        // A CR directly followed by LF is one CR LF end; the i + 1 < size check makes a CR at the
        // very end a lone CR.
        t_eol eol =
            c == '\n' ? k_lf : (i + 1 < stored.size() && stored[i + 1] == '\n' ? k_crlf : k_cr);
        add_line(start, i - start, eol);
        ++counts[eol];
        shown.append(stored.substr(start, i - start));
        shown += '\n';
        // Skips the LF of a CR LF so it is not taken as a second line end.
        if (eol == k_crlf) ++i;
        start = i + 1;
    }
    // The last line has no end and may be empty, so lines_ is never empty after take; "a\r\n"
    // gives "a" (CR LF) and "" (none).
    add_line(start, stored.size() - start, k_none);
    shown.append(stored.substr(start));
    // Ties go to CR LF, then LF.
    dominant_ = k_crlf;
    // With counts CR LF 2, LF 2, CR 1, CR LF stays dominant; with no line ends at all every count
    // is 0 and CR LF stays.
    if (counts[k_lf] > counts[dominant_]) dominant_ = k_lf;
    if (counts[k_cr] > counts[dominant_]) dominant_ = k_cr;
    return shown;
}

std::string c_lineends::give(std::string_view shown) const {
    const std::vector<std::string_view> now = shown_lines(shown);
    const std::size_t n = now.size();
    const std::size_t m = lines_.size();
    // Lines with a line end: all but the last on both sides.
    std::size_t head = 0;
    // Example: stored lines a, b, c, "" and shown lines a, x, c, "" give head 1, because x differs
    // from b.
    while (head + 1 < n && head + 1 < m && now[head] == normal_text(lines_[head]))
        ++head;
    std::size_t tail = 0; // lines kept from the end, not counting the last one
    // The head bound stops end matches from overlapping start matches; in the example tail becomes
    // 1 (c matches), then x against b stops it.
    while (tail + 1 + head < n && tail + 1 + head < m &&
           now[n - 2 - tail] == normal_text(lines_[m - 2 - tail]))
        ++tail;
    // lines_ and shown_lines each hold at least one entry, so m - 1 and n - 1 both index a last
    // line.
    const bool last_kept = normal_text(lines_[m - 1]) == now[n - 1];

    std::string out;
    // The extra n bytes cover one more byte per line for CR LF ends.
    out.reserve(shown.size() + n);
    for (std::size_t i = 0; i < n; ++i) {
        // A kept line is written as it was stored.
        const t_line* kept = nullptr;
        if (i + 1 == n)
            kept = last_kept ? &lines_[m - 1] : nullptr;
        else if (i < head)
            kept = &lines_[i];
        else if (i >= n - 1 - tail)
            kept = &lines_[m - n + i];
        if (kept) {
            out.append(stored_text(*kept));
            out.append(k_eol_bytes[kept->eol]);
        } else {
            out.append(now[i]);
            // The last line never gets a line end, matching the stored last line's k_none.
            if (i + 1 < n) out.append(k_eol_bytes[dominant_]);
        }
    }
    return out;
}

std::string c_lineends::shown_form(std::string_view stored) {
    std::string out;
    out.reserve(stored.size());
    // A CR or a CR LF becomes one LF, and LF passes through unchanged: "a\r\r\nb" gives "a\n\nb".
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        if (c == '\r') {
            out += '\n';
            if (i + 1 < stored.size() && stored[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string c_lineends::crlf_form(std::string_view shown) {
    std::string out;
    // Reserves one extra byte per 16 shown bytes; if line ends are denser, the string simply
    // grows.
    out.reserve(shown.size() + shown.size() / 16);
    for (char c : shown) {
        // Every LF gets a CR in front, including an LF that already followed a CR in the input.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
