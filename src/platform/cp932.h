// The Microsoft code page 932 mapping, used only where system text (Shift-JIS)
// meets the outside world: file names, terminal output, the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Lead bytes of the two CP932 rows that hold no characters. Names that CP932
// cannot spell carry their raw UTF-8 bytes in these rows (see native_path.h).
inline constexpr unsigned char k_escape_lead_high = 0x85; // raw byte 0x80..0xFC as trail
inline constexpr unsigned char k_escape_lead_top = 0x86;  // raw byte 0xFD..0xFF as 0x40..0x42

inline bool is_sjis_lead(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}
inline bool is_sjis_trail(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

// One CP932 code (one byte below 0x100, else lead << 8 | trail) to its Unicode
// code point; 0 when the code holds no character.
char32_t cp932_to_unicode(std::uint16_t code);

// A BMP code point to the CP932 code whose decoding gives it back; 0 when
// there is none (one-way "best fit" mappings are refused on purpose).
std::uint16_t unicode_to_cp932(char32_t u);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t u);

// Decodes one UTF-8 sequence at s[0..n); returns its length, or 0 when the
// bytes there are not a valid shortest-form sequence.
std::size_t decode_utf8(const unsigned char* s, std::size_t n, char32_t& u);

// Text conversions for messages and terminals. Bytes that do not convert are
// replaced by U+FFFD (to UTF-8) or "?" (to Shift-JIS); for lossless
// conversions of names use native_path.h.
std::string sjis_to_utf8(std::string_view sjis);
std::string utf8_to_sjis(std::string_view utf8);
// The same without replacements: false (out unchanged) when some character
// has no CP932 form or the bytes are not UTF-8.
bool utf8_to_sjis_exact(std::string_view utf8, std::string& out);

} // namespace platform
