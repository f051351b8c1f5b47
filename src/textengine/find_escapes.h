// Escapes of find and replace texts. The escape character is the backquote,
// and only as a character of its own: the second byte of a double-byte
// character (チ is 0x83 0x60) is never one.
//   `` -> `      `t, `T -> TAB      `n, `N -> CR LF
// A backquote before anything else, or standing last, stays as it is.
#pragma once

#include <string>
#include <string_view>

inline constexpr char k_escape_char = '`';

// The text with its escapes processed: 0; -1 for an empty text (out is then
// empty); -2 out of memory.
int process_escapes(std::string_view text, std::string& out) noexcept;

// The form a field of a replace-word list line can hold: a text that holds a
// TAB or a CR LF would cut the line, so such a text is written with escapes
// (TAB as `t, CR LF as `n, a backquote that stands for itself as ``), which
// processes to the same bytes. `escapes` tells on entry whether the text
// already uses escapes and on return whether the written form does.
// 0; -1 when the text holds a CR or LF that is not part of a CR LF (no
// escape gives one); -2 out of memory.
int list_field_form(std::string_view text, bool& escapes, std::string& out) noexcept;
