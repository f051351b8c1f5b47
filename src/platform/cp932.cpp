/*
 * Converts between Shift-JIS (code page 932), Unicode and UTF-8. Two 65536-entry tables, built on
 * first use from iconv's CP932 converters, map codes to UTF-16 units and back; single bytes (ASCII
 * and half-width katakana) are filled directly. The UTF-8 helpers encode one scalar and strictly
 * decode one, and the string converters walk their input with them, writing U+FFFD or '?' for a
 * unit without a mapping, while the exact variant fails as a whole instead.
 */
#include "platform/cp932.h"

#include <array>
#include <iconv.h>
#include <memory>

namespace platform {
namespace {

// Both tables are filled once from glibc's CP932 converter, so the mapping is
// the library's and not a hand-written copy.
struct cp932_tables {
    // Indexed by a single byte or by lead << 8 | trail; 0 marks a code with no mapping.
    std::array<char16_t, 0x10000> to_unicode{};
    // Indexed by a UTF-16 unit; 0 marks a character with no CP932 code.
    std::array<std::uint16_t, 0x10000> from_unicode{};

    cp932_tables() {
        for (unsigned b = 0; b < 0x80; ++b)
            to_unicode[b] = static_cast<char16_t>(b);
        // 0xA1..0xDF map in order onto U+FF61..U+FF9F: 0xB1 gives 0xFF61 + 0x10 = U+FF71.
        for (unsigned b = 0xA1; b <= 0xDF; ++b)
            to_unicode[b] = static_cast<char16_t>(0xFF61 + (b - 0xA1));

        iconv_t dec = iconv_open("UTF-16LE", "CP932");
        // If the decoder cannot be opened, only the single-byte entries exist and every two-byte
        // code stays unmapped.
        if (dec != reinterpret_cast<iconv_t>(-1)) {
            for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
                if (!is_sjis_lead(static_cast<unsigned char>(lead))) continue;
                for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                    if (!is_sjis_trail(static_cast<unsigned char>(trail))) continue;
                    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                    unsigned char out[8] = {};
                    char* ip = in;
                    char* op = reinterpret_cast<char*>(out);
                    size_t il = 2, ol = sizeof out;
                    // Resets the converter's state so that a pair that failed before leaves
                    // nothing behind for this one.
                    iconv(dec, nullptr, nullptr, nullptr, nullptr);
                    // A pair is kept only when both bytes are consumed and exactly one UTF-16 unit
                    // comes out; anything else leaves the entry at 0.
                    if (iconv(dec, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || il != 0 ||
                        sizeof out - ol != 2)
                        continue;
                    // UTF-16LE puts the low byte first.
                    to_unicode[lead << 8 | trail] = static_cast<char16_t>(out[0] | out[1] << 8);
                }
            }
            iconv_close(dec);
        }
        for (unsigned b = 0; b < 0x80; ++b)
            from_unicode[b] = static_cast<std::uint16_t>(b);
        for (unsigned b = 0xA1; b <= 0xDF; ++b)
            from_unicode[0xFF61 + (b - 0xA1)] = static_cast<std::uint16_t>(b);

        // Several codes decode to one character (NEC and IBM extensions);
        // ask the converter which one it writes, so that the encoder agrees
        // with Microsoft's canonical choice.
        iconv_t enc = iconv_open("CP932", "UTF-16LE");
        // Runs after the single bytes are in place, so a character that one byte already encodes
        // keeps that byte; among several codes for one character, the first in ascending order is
        // the default unless the encoder picks another.
        for (unsigned code = 0x8100; code <= 0xFCFF; ++code) {
            char16_t u = to_unicode[code];
            if (u == 0 || from_unicode[u] != 0) continue;
            std::uint16_t chosen = static_cast<std::uint16_t>(code);
            if (enc != reinterpret_cast<iconv_t>(-1)) {
                char in[2] = {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
                unsigned char out[4] = {};
                char* ip = in;
                char* op = reinterpret_cast<char*>(out);
                size_t il = 2, ol = sizeof out;
                iconv(enc, nullptr, nullptr, nullptr, nullptr);
                if (iconv(enc, &ip, &il, &op, &ol) != static_cast<size_t>(-1) &&
                    sizeof out - ol == 2) {
                    // The encoder writes the lead byte first, so the code is assembled high byte
                    // first; its pick is used only if it decodes back to the same character.
                    std::uint16_t c = static_cast<std::uint16_t>(out[0] << 8 | out[1]);
                    if (to_unicode[c] == u) chosen = c;
                }
            }
            from_unicode[u] = chosen;
        }
        if (enc != reinterpret_cast<iconv_t>(-1)) iconv_close(enc);
    }
};

const cp932_tables& tables() {
    // A function-local static is built once on the first call, even when several threads call at
    // once; the two tables together take 256 KiB and live on the heap.
    static const auto t = std::make_unique<cp932_tables>();
    return *t;
}

} // namespace

char32_t cp932_to_unicode(std::uint16_t code) {
    if (code == 0) return 0;
    return tables().to_unicode[code];
}

std::uint16_t unicode_to_cp932(char32_t u) {
    // Characters above U+FFFF have no table entry and give 0, the unmapped result.
    if (u == 0 || u > 0xFFFF) return 0;
    return tables().from_unicode[u];
}

// Three bytes cover values below 0x10000: U+3042 gives E3 81 82.
void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Returns the bytes used, or 0 for no input, a continuation or five-byte lead, a short sequence, a
// bad continuation byte, an overlong form, a surrogate or a value past U+10FFFF; C0 80 decodes to
// 0, below its minimum 0x80, and is refused.
std::size_t decode_utf8(const unsigned char* s, std::size_t n, char32_t& u) {
    if (n == 0) return 0;
    unsigned char b = s[0];
    if (b < 0x80) {
        u = b;
        return 1;
    }
    std::size_t len;
    char32_t min;
    if ((b & 0xE0) == 0xC0) {
        len = 2, min = 0x80, u = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, min = 0x800, u = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, u = b & 0x07;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        u = u << 6 | (s[i] & 0x3F);
    }
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
    return len;
}

std::string sjis_to_utf8(std::string_view sjis) {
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
        char32_t u = 0;
        // A lead byte is tried as a pair only when a byte follows; an unmapped pair falls back to
        // the lead alone, and its second byte is then read again as a unit of its own.
        if (is_sjis_lead(b) && i + 1 < n) {
            u = cp932_to_unicode(static_cast<std::uint16_t>(b << 8 | s[i + 1]));
            if (u != 0) {
                append_utf8(out, u);
                i += 2;
                continue;
            }
        }
        // Only 0xA1..0xDF have single-byte entries above 0x7F, so every other byte here becomes
        // U+FFFD.
        u = cp932_to_unicode(b);
        append_utf8(out, u != 0 ? u : U'\uFFFD');
        ++i;
    }
    return out;
}

std::string utf8_to_sjis(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        char32_t u = 0;
        std::size_t len = decode_utf8(s + i, n - i, u);
        // Each byte that starts no valid sequence becomes one '?', and decoding resumes at the
        // next byte.
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        i += len;
        // U+0000 decodes as ASCII and comes out as a zero byte, not as '?'.
        std::uint16_t code = u < 0x80 ? static_cast<std::uint16_t>(u) : unicode_to_cp932(u);
        if (u != 0 && code == 0) {
            out += '?';
        } else if (code > 0xFF) {
            out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            out += static_cast<char>(code);
        }
    }
    return out;
}

// Builds into a local string and assigns out only on success, so out is left as it was when
// invalid UTF-8 or a character without a CP932 code fails the whole conversion.
bool utf8_to_sjis_exact(std::string_view utf8, std::string& out) {
    std::string r;
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    for (std::size_t i = 0, n = utf8.size(); i < n;) {
        char32_t u = 0;
        std::size_t len = decode_utf8(s + i, n - i, u);
        if (len == 0) return false;
        i += len;
        std::uint16_t code = u < 0x80 ? static_cast<std::uint16_t>(u) : unicode_to_cp932(u);
        if (u >= 0x80 && code == 0) return false;
        // One-byte codes (ASCII, half-width katakana) have a zero high byte, so no lead byte is
        // written for them.
        if (code > 0xFF) r += static_cast<char>(code >> 8);
        r += static_cast<char>(code & 0xFF);
    }
    out = std::move(r);
    return true;
}

} // namespace platform
