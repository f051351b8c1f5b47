#include "textengine/find_escapes.h"

#include "textcode/sjis_bytes.h"

#include <cstddef>
#include <new>

namespace {

// Bytes of the character at t[i]: a lead byte takes the next byte with it,
// whatever it is, as every unit walk does.
std::size_t char_length(std::string_view t, std::size_t i) {
    return is_lead_byte(static_cast<unsigned char>(t[i])) && i + 1 < t.size() ? 2 : 1;
}

// One walk for both passes: `put` receives the output piece by piece.
template <typename Put> void unescape(std::string_view t, Put&& put) {
    for (std::size_t i = 0; i < t.size();) {
        const std::size_t n = char_length(t, i);
        if (n == 1 && t[i] == k_escape_char && i + 1 < t.size()) {
            switch (t[i + 1]) {
            case k_escape_char:
                put("`", 1);
                i += 2;
                continue;
            case 't':
            case 'T':
                put("\t", 1);
                i += 2;
                continue;
            case 'n':
            case 'N':
                put("\r\n", 2);
                i += 2;
                continue;
            default:
                break; // the backquote stands for itself; what follows is read as usual
            }
        }
        put(t.data() + i, n);
        i += n;
    }
}

} // namespace

int process_escapes(std::string_view text, std::string& out) noexcept {
    out.clear();
    if (text.empty()) return -1;
    std::size_t length = 0;
    unescape(text, [&](const char*, std::size_t n) { length += n; });
    try {
        out.reserve(length);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    unescape(text, [&](const char* bytes, std::size_t n) { out.append(bytes, n); });
    return 0;
}

int list_field_form(std::string_view text, bool& escapes, std::string& out) noexcept {
    out.clear();
    try {
        if (text.find_first_of("\t\r\n") == std::string_view::npos) {
            out.assign(text);
            return 0;
        }
        std::string form;
        form.reserve(text.size() + 8);
        for (std::size_t i = 0; i < text.size();) {
            const std::size_t n = char_length(text, i);
            const char c = text[i];
            if (n == 2) {
                // A broken character that swallows a TAB or line end cannot
                // be escaped: the reading walk would swallow the escape too.
                const char second = text[i + 1];
                if (second == '\t' || second == '\r' || second == '\n') return -1;
                form.append(text.data() + i, 2);
                i += 2;
            } else if (c == k_escape_char) {
                const char next = i + 1 < text.size() ? text[i + 1] : '\0';
                if (escapes && (next == k_escape_char || next == 't' || next == 'T' ||
                                next == 'n' || next == 'N')) {
                    form.append(text.data() + i, 2); // already an escape
                    i += 2;
                } else {
                    form.append("``");
                    i += 1;
                }
            } else if (c == '\t') {
                form.append("`t");
                i += 1;
            } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                form.append("`n");
                i += 2;
            } else if (c == '\r' || c == '\n') {
                return -1;
            } else {
                form.push_back(c);
                i += 1;
            }
        }
        out = std::move(form);
    } catch (const std::bad_alloc&) {
        out.clear();
        return -2;
    }
    escapes = true;
    return 0;
}
