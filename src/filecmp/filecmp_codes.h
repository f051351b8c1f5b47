// Numbers the compare job and its parts share: compare modes, load kinds and
// result codes.
#pragma once

// Compare modes.
inline constexpr int k_cmp_binary = 1;
inline constexpr int k_cmp_image = 2;
inline constexpr int k_cmp_lines = 3;
inline constexpr int k_cmp_words = 4;
inline constexpr int k_cmp_sentences = 5;
inline constexpr int k_cmp_folders = 6;

inline constexpr bool is_text_mode(int mode) {
    return mode >= k_cmp_lines && mode <= k_cmp_sentences;
}

// How a file is loaded.
inline constexpr int k_load_text = 0;  // converted to Shift-JIS CR LF and cut into units
inline constexpr int k_load_raw = 1;   // bytes as they are on disk
inline constexpr int k_load_image = 2; // decoded to 32-bit pixels

// Results of loading a file (0 success).
inline constexpr int k_load_bad_argument = -1;
inline constexpr int k_load_missing = -2;      // nothing of that name, or it is a folder
inline constexpr int k_load_empty = -3;        // a file of 0 bytes
inline constexpr int k_load_open_failed = -4;  // it exists but cannot be opened or read
inline constexpr int k_load_no_memory = -5;    // out of memory (text, units, picture)
inline constexpr int k_load_unknown_type = -6; // a picture whose extension is not .bmp/.jpg/.jpeg
inline constexpr int k_load_bad_picture = -7;  // a picture that does not decode
inline constexpr int k_load_convert = -8;      // the text could not be converted
inline constexpr int k_load_cut = -9;          // the text could not be cut into units

// Results of comparing two loaded files: 0 decided (similar or not), 1
// cancelled (nothing decided), or one of these.
inline constexpr int k_compare_cancelled = 1;
inline constexpr int k_compare_bad_argument = -1;
inline constexpr int k_compare_no_memory = -2;  // recording matched units failed
inline constexpr int k_compare_read_error = -3; // a raw file could not be read to its end
