// Matching file names against wildcard patterns. Names and patterns are
// Shift-JIS bytes: a double-byte character is one unit for "?" and "*", and
// its second byte is never taken for a wildcard, a separator or a letter.
#pragma once

#include <string_view>

// One pattern: "*" matches any run of characters (also none), "?" exactly
// one character, anything else itself; ASCII letters match without regard
// to case, nothing else is folded.
bool wildcard_match(std::string_view pattern, std::string_view name);

// A list of patterns separated by ";" (blanks before a pattern are skipped):
// true when any of them matches. "*.*" matches every name, dot or not.
bool wildcard_match_list(std::string_view patterns, std::string_view name);
