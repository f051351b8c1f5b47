// Detection of a text file's character code.
#pragma once

// Reads the file once and checks it as ASCII, JIS, EUC and Shift-JIS at the
// same time. *kind receives 1 (ASCII with at least one printable character),
// 8 (JIS), or the sum of 2 (valid EUC with EUC characters) and 4 (valid
// Shift-JIS with Shift-JIS characters): 0, 2, 4 or 6. Returns 0; -1 when the
// file cannot be read or is empty; -2 for a null argument.
int detect_code(const char* path, int* kind);

// The same over bytes in memory.
int detect_bytes(const char* bytes, long long length, int* kind);
