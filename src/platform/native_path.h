// Path strings inside the system are Shift-JIS; Linux file names are UTF-8.
// Every system call converts with these two functions.
//
// A name that CP932 cannot spell (accented Latin, emoji, rare kanji, bytes
// that are not UTF-8 at all) keeps its exact bytes: each such byte becomes a
// two-byte character in an unassigned CP932 row (lead 0x85 or 0x86), which
// Shift-JIS-aware scans step over as one character, never finding a "/" or
// "." inside it. Converting such a name back gives the original bytes.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Shift-JIS path (system form) to the UTF-8 bytes the kernel sees.
std::string to_native(std::string_view sjis);

// File-system bytes to the system's Shift-JIS form; to_native(from_native(x)) == x.
std::string from_native(std::string_view native);

// Parts of a system path. "/" never occurs as a Shift-JIS trail byte, so a
// byte search finds the real separators.
// The folder part ("" when there is none, "/" for a name in the root).
std::string folder_part(std::string_view path);
// The part after the last "/".
std::string name_part(std::string_view path);
// The name part without its extension (a leading dot starts no extension).
std::string base_name_part(std::string_view path);

} // namespace platform
