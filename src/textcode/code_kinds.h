// Code kinds, line-end kinds and character classes of Japanese text.
#pragma once

// Code kinds (bit values; combined only in a detection result).
inline constexpr int k_code_undecided = 0;
inline constexpr int k_code_ascii = 1;
inline constexpr int k_code_euc = 2;
inline constexpr int k_code_sjis = 4;
inline constexpr int k_code_euc_or_sjis = 6;
inline constexpr int k_code_jis = 8;

// Line-end kinds.
inline constexpr int k_eol_keep = 0; // conversion only
inline constexpr int k_eol_cr = 0x1101;
inline constexpr int k_eol_lf = 0x1102;
inline constexpr int k_eol_crlf = 0x1104;
inline constexpr int k_eol_crs_lf = 0x1110; // two or more CRs then LF (read only)

// Character classes.
inline constexpr int k_class_plain = 0x1001; // printable ASCII, space, tab
inline constexpr int k_class_hankaku_kana = 0x1002;
inline constexpr int k_class_double = 0x2001;
inline constexpr int k_class_euc_kana = 0x2002;
inline constexpr int k_class_euc_shift3 = 0x2003;
inline constexpr int k_class_jis_kana = 0x2004;
inline constexpr int k_class_jis_shift_in = 0x2005;
inline constexpr int k_class_jis_shift_out = 0x2006;
inline constexpr int k_class_jis_escape = 0x2007;

// JIS modes.
inline constexpr int k_jis_roman = 0;
inline constexpr int k_jis_kana = 1;
inline constexpr int k_jis_kanji = 2;

inline bool is_line_end_class(int c) {
    return c == k_eol_cr || c == k_eol_lf || c == k_eol_crlf || c == k_eol_crs_lf;
}
