/*
 * Converts paths between the system's Shift-JIS form and the UTF-8 bytes the file system uses, and
 * splits system paths into folder, name and base name. to_native turns escape pairs back into
 * single raw bytes and CP932 characters into UTF-8. from_native does the reverse, escaping each
 * byte that is not valid UTF-8 or has no CP932 spelling. The two directions share one escape
 * layout, so a change to a pair form in one must be matched in the other.
 */
#include "platform/native_path.h"

#include "platform/cp932.h"

namespace platform {

std::string to_native(std::string_view sjis) {
    std::string out;
    out.reserve(sjis.size() * 3 / 2);
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if (i + 1 < n) {
            unsigned char t = s[i + 1];
            // An escape pair for a raw byte 0x80 to 0xFC: its trail byte is that byte itself.
            if (b == k_escape_lead_high && t >= 0x80 && t <= 0xFC) {
                out += static_cast<char>(t);
                i += 2;
                continue;
            }
            // Bytes above 0xFC cannot be trail bytes, so they use the other lead: trail 0x40 gives
            // 0xFD, 0x41 gives 0xFE and 0x42 gives 0xFF.
            if (b == k_escape_lead_top && t >= 0x40 && t <= 0x42) {
                out += static_cast<char>(0xFD + (t - 0x40));
                i += 2;
                continue;
            }
            if (is_sjis_lead(b)) {
                char32_t u = cp932_to_unicode(static_cast<std::uint16_t>(b << 8 | t));
                if (u != 0) {
                    append_utf8(out, u);
                    i += 2;
                    continue;
                }
            }
        }
        // A lone byte, a final byte, or a lead whose pair has no mapping is tried as a single-byte
        // CP932 character.
        char32_t u = cp932_to_unicode(b);
        if (u != 0) {
            append_utf8(out, u);
        } else {
            out += static_cast<char>(b); // not Shift-JIS at all: pass the byte on as it is
        }
        ++i;
    }
    return out;
}

namespace {
void append_escaped(std::string& out, unsigned char b) {
    // The same two forms that to_native undoes; for example 0xFE goes out as the top lead followed
    // by 0x41.
    if (b <= 0xFC) {
        out += static_cast<char>(k_escape_lead_high);
        out += static_cast<char>(b);
    } else {
        out += static_cast<char>(k_escape_lead_top);
        out += static_cast<char>(0x40 + (b - 0xFD));
    }
}
} // namespace

std::string from_native(std::string_view native) {
    std::string out;
    out.reserve(native.size());
    const auto* s = reinterpret_cast<const unsigned char*>(native.data());
    std::size_t n = native.size();
    for (std::size_t i = 0; i < n;) {
        char32_t u = 0;
        std::size_t len = decode_utf8(s + i, n - i, u);
        // Invalid UTF-8 advances one byte at a time, so each stray byte gets its own escape pair.
        if (len == 0) {
            append_escaped(out, s[i]);
            ++i;
            continue;
        }
        std::uint16_t code = u < 0x80 ? static_cast<std::uint16_t>(u) : unicode_to_cp932(u);
        // A character CP932 cannot spell is escaped byte by byte from its UTF-8 form, so to_native
        // restores the exact bytes.
        if (u >= 0x80 && code == 0) {
            for (std::size_t k = 0; k < len; ++k)
                append_escaped(out, s[i + k]);
        } else if (code > 0xFF) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            out += static_cast<char>(code);
        }
        i += len;
    }
    return out;
}

std::string folder_part(std::string_view path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return {};
    // A slash at index 0 keeps "/" as the folder: "/a" gives "/", and "a/b" gives "a".
    return std::string(slash == 0 ? path.substr(0, 1) : path.substr(0, slash));
}

std::string name_part(std::string_view path) {
    auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string base_name_part(std::string_view path) {
    std::string name = name_part(path);
    auto dot = name.find_last_of('.');
    // dot > 0 keeps ".profile" whole, and "a.b.c" becomes "a.b".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

} // namespace platform
