// Byte classes of the four codes, one character at a time, and the check of
// a whole buffer in one code.
#pragma once

#include <cstdint>

// Each classifier looks at bytes[0..available) and returns 0 with the
// character's length and class, or a positive failure code.
//   ascii: 1 for a byte that is not printable, space, tab or a line end.
//   euc:   1 second byte missing, 2 second byte out of range, 3 or 4 for a
//          bad EUC kana, 5 when the ASCII rule fails.
//   sjis:  1 trail byte missing, 2 trail out of range, 3 any other byte.
//   jis:   1 escape too short to compare, 2 unknown escape, 3 ASCII rule
//          fails in Roman mode, 4 bad kana-mode byte, 5 kanji cut short,
//          6 kanji byte out of range. mode is updated by escapes, SI and SO.
int classify_ascii(const char* bytes, std::int32_t available, std::int32_t* length, int* cls);
int classify_euc(const char* bytes, std::int32_t available, std::int32_t* length, int* cls);
int classify_sjis(const char* bytes, std::int32_t available, std::int32_t* length, int* cls);
int classify_jis(const char* bytes, std::int32_t available, int* mode, std::int32_t* length,
                 int* cls);

// Checks bytes[start..length) in one code kind (1 ASCII, 2 EUC, 4 Shift-JIS,
// 8 JIS). Returns 0 when every character was valid and at least one of the
// code's own classes appeared (for kind 1: a printable character), 1 when
// all were ASCII-class (kind 1: only line ends) or there were none, and
// failure + 1 (2 or more) at the first invalid character.
//
// A character cut by the end of the buffer is not judged when more input
// follows (last == false): *pending receives the number of bytes it holds,
// which the caller puts in front of the next chunk. With last == true it
// fails as any cut character does.
int check_buffer(int kind, const char* bytes, std::int32_t length, bool last, std::int32_t* pending,
                 int* jis_mode);
