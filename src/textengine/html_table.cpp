// The character table of HTML to text: every character a reference may name
// or a single byte may stand for, with its replacement forms.
#include "textengine/c_fileedit2_htmltxt.h"

#include <array>

namespace {

// Goes into the usable field of a row, which marks it as one the conversion may use.
constexpr bool k_use = true;
// Every k_skip row in the table below also has no byte form and no text form, and only the last
// one has no name.
constexpr bool k_skip = false; // known, but never converted

// Not constexpr: reaching it while the table is built stops the compile.
void bad_row(const char*) {}

// Counts bytes up to the terminating zero; a null text counts 0, so a missing name or form gives
// length 0.
constexpr std::uint8_t text_length(const char* s) {
    std::uint8_t n = 0;
    // The s check makes a null pointer stop before any read.
    while (s && s[n])
        ++n;
    return n;
}

// a, b: the byte or -1; c, d: the bytes or null. Lengths beyond a field make
// the table fail to compile.
consteval t_html_char row(std::int32_t code, bool usable, const char* name, int a, int b,
                          const char* c, const char* d) {
    // The braces zero every field, so the bytes of name, c and d past their copied lengths stay
    // zero and unset flags read false.
    t_html_char r{};
    r.code = code;
    r.usable = usable;
    r.named = name != nullptr;
    // A name that fills its field exactly passes the check below and has no terminating zero, so
    // readers must go by name_length and not by a zero byte.
    r.name_length = text_length(name);
    // In this consteval function a call to a function that is not constexpr cannot be evaluated,
    // so an oversized name ends the compile here instead of running the copy loop past the field.
    if (r.name_length > sizeof r.name) bad_row("name too long");
    for (int i = 0; i < r.name_length; ++i)
        r.name[i] = name[i];
    // A negative a means the row has no such byte: has_a is false and a is stored as 0, so a
    // stored 0 alone does not tell absent from a real zero byte. For row(160, ..., 0x20, 0xA0, "
    // ", nullptr), has_a and has_b are true with those bytes, has_c is true with c_length 1, and
    // has_d is false with d_length 0.
    r.has_a = a >= 0;
    // A value above 127 keeps its byte pattern when stored in char, so readers should read it back
    // as unsigned char.
    r.a = static_cast<char>(a >= 0 ? a : 0);
    r.has_b = b >= 0;
    r.b = static_cast<char>(b >= 0 ? b : 0);
    // Only a null pointer means no form C; an empty text passed here is rejected below, so has_c
    // true always comes with c_length of at least 1.
    r.has_c = c != nullptr;
    r.c_length = text_length(c);
    // Rejects a form C longer than its field and also a non-null empty one, which would leave
    // has_c true with nothing to write.
    if (r.c_length > sizeof r.c || (c && r.c_length == 0)) bad_row("bad form C");
    for (int i = 0; i < r.c_length; ++i)
        r.c[i] = c[i];
    r.has_d = d != nullptr;
    r.d_length = text_length(d);
    if (r.d_length > sizeof r.d || (d && r.d_length == 0)) bad_row("bad form D");
    for (int i = 0; i < r.d_length; ++i)
        r.d[i] = d[i];
    return r;
}

// Forms C are ASCII approximations, forms D Shift-JIS bytes (the character in
// the comment). The rows 128 to 159 stand for the Windows Latin-1 characters
// that pages write as numeric references; 65377 to 65439 are the half-width
// katakana.
constexpr std::array k_rows{
    row(9, k_use, nullptr, 0x09, 0x09, nullptr, nullptr),
    row(32, k_use, nullptr, 0x20, 0x20, nullptr, nullptr),
    row(33, k_use, nullptr, 0x21, 0x21, nullptr, nullptr),
    row(34, k_use, "quot", 0x22, 0x22, nullptr, nullptr),
    row(35, k_use, nullptr, 0x23, 0x23, nullptr, nullptr),
    row(36, k_use, nullptr, 0x24, 0x24, nullptr, nullptr),
    row(37, k_use, nullptr, 0x25, 0x25, nullptr, nullptr),
    row(38, k_use, "amp", 0x26, 0x26, nullptr, nullptr),
    row(39, k_use, nullptr, 0x27, 0x27, nullptr, nullptr),
    row(40, k_use, nullptr, 0x28, 0x28, nullptr, nullptr),
    row(41, k_use, nullptr, 0x29, 0x29, nullptr, nullptr),
    row(42, k_use, nullptr, 0x2A, 0x2A, nullptr, nullptr),
    row(43, k_use, nullptr, 0x2B, 0x2B, nullptr, nullptr),
    row(44, k_use, nullptr, 0x2C, 0x2C, nullptr, nullptr),
    row(45, k_use, nullptr, 0x2D, 0x2D, nullptr, nullptr),
    row(46, k_use, nullptr, 0x2E, 0x2E, nullptr, nullptr),
    row(47, k_use, nullptr, 0x2F, 0x2F, nullptr, nullptr),
    row(48, k_use, nullptr, 0x30, 0x30, nullptr, nullptr),
    row(49, k_use, nullptr, 0x31, 0x31, nullptr, nullptr),
    row(50, k_use, nullptr, 0x32, 0x32, nullptr, nullptr),
    row(51, k_use, nullptr, 0x33, 0x33, nullptr, nullptr),
    row(52, k_use, nullptr, 0x34, 0x34, nullptr, nullptr),
    row(53, k_use, nullptr, 0x35, 0x35, nullptr, nullptr),
    row(54, k_use, nullptr, 0x36, 0x36, nullptr, nullptr),
    row(55, k_use, nullptr, 0x37, 0x37, nullptr, nullptr),
    row(56, k_use, nullptr, 0x38, 0x38, nullptr, nullptr),
    row(57, k_use, nullptr, 0x39, 0x39, nullptr, nullptr),
    row(58, k_use, nullptr, 0x3A, 0x3A, nullptr, nullptr),
    row(59, k_use, nullptr, 0x3B, 0x3B, nullptr, nullptr),
    row(60, k_use, "lt", 0x3C, 0x3C, nullptr, nullptr),
    row(61, k_use, nullptr, 0x3D, 0x3D, nullptr, nullptr),
    row(62, k_use, "gt", 0x3E, 0x3E, nullptr, nullptr),
    row(63, k_use, nullptr, 0x3F, 0x3F, nullptr, nullptr),
    row(64, k_use, nullptr, 0x40, 0x40, nullptr, nullptr),
    row(65, k_use, nullptr, 0x41, 0x41, nullptr, nullptr),
    row(66, k_use, nullptr, 0x42, 0x42, nullptr, nullptr),
    row(67, k_use, nullptr, 0x43, 0x43, nullptr, nullptr),
    row(68, k_use, nullptr, 0x44, 0x44, nullptr, nullptr),
    row(69, k_use, nullptr, 0x45, 0x45, nullptr, nullptr),
    row(70, k_use, nullptr, 0x46, 0x46, nullptr, nullptr),
    row(71, k_use, nullptr, 0x47, 0x47, nullptr, nullptr),
    row(72, k_use, nullptr, 0x48, 0x48, nullptr, nullptr),
    row(73, k_use, nullptr, 0x49, 0x49, nullptr, nullptr),
    row(74, k_use, nullptr, 0x4A, 0x4A, nullptr, nullptr),
    row(75, k_use, nullptr, 0x4B, 0x4B, nullptr, nullptr),
    row(76, k_use, nullptr, 0x4C, 0x4C, nullptr, nullptr),
    row(77, k_use, nullptr, 0x4D, 0x4D, nullptr, nullptr),
    row(78, k_use, nullptr, 0x4E, 0x4E, nullptr, nullptr),
    row(79, k_use, nullptr, 0x4F, 0x4F, nullptr, nullptr),
    row(80, k_use, nullptr, 0x50, 0x50, nullptr, nullptr),
    row(81, k_use, nullptr, 0x51, 0x51, nullptr, nullptr),
    row(82, k_use, nullptr, 0x52, 0x52, nullptr, nullptr),
    row(83, k_use, nullptr, 0x53, 0x53, nullptr, nullptr),
    row(84, k_use, nullptr, 0x54, 0x54, nullptr, nullptr),
    row(85, k_use, nullptr, 0x55, 0x55, nullptr, nullptr),
    row(86, k_use, nullptr, 0x56, 0x56, nullptr, nullptr),
    row(87, k_use, nullptr, 0x57, 0x57, nullptr, nullptr),
    row(88, k_use, nullptr, 0x58, 0x58, nullptr, nullptr),
    row(89, k_use, nullptr, 0x59, 0x59, nullptr, nullptr),
    row(90, k_use, nullptr, 0x5A, 0x5A, nullptr, nullptr),
    row(91, k_use, nullptr, 0x5B, 0x5B, nullptr, nullptr),
    row(92, k_use, nullptr, 0x5C, 0x5C, nullptr, nullptr),
    row(93, k_use, nullptr, 0x5D, 0x5D, nullptr, nullptr),
    row(94, k_use, nullptr, 0x5E, 0x5E, nullptr, nullptr),
    row(95, k_use, nullptr, 0x5F, 0x5F, nullptr, nullptr),
    row(96, k_use, nullptr, 0x60, 0x60, nullptr, nullptr),
    row(97, k_use, nullptr, 0x61, 0x61, nullptr, nullptr),
    row(98, k_use, nullptr, 0x62, 0x62, nullptr, nullptr),
    row(99, k_use, nullptr, 0x63, 0x63, nullptr, nullptr),
    row(100, k_use, nullptr, 0x64, 0x64, nullptr, nullptr),
    row(101, k_use, nullptr, 0x65, 0x65, nullptr, nullptr),
    row(102, k_use, nullptr, 0x66, 0x66, nullptr, nullptr),
    row(103, k_use, nullptr, 0x67, 0x67, nullptr, nullptr),
    row(104, k_use, nullptr, 0x68, 0x68, nullptr, nullptr),
    row(105, k_use, nullptr, 0x69, 0x69, nullptr, nullptr),
    row(106, k_use, nullptr, 0x6A, 0x6A, nullptr, nullptr),
    row(107, k_use, nullptr, 0x6B, 0x6B, nullptr, nullptr),
    row(108, k_use, nullptr, 0x6C, 0x6C, nullptr, nullptr),
    row(109, k_use, nullptr, 0x6D, 0x6D, nullptr, nullptr),
    row(110, k_use, nullptr, 0x6E, 0x6E, nullptr, nullptr),
    row(111, k_use, nullptr, 0x6F, 0x6F, nullptr, nullptr),
    row(112, k_use, nullptr, 0x70, 0x70, nullptr, nullptr),
    row(113, k_use, nullptr, 0x71, 0x71, nullptr, nullptr),
    row(114, k_use, nullptr, 0x72, 0x72, nullptr, nullptr),
    row(115, k_use, nullptr, 0x73, 0x73, nullptr, nullptr),
    row(116, k_use, nullptr, 0x74, 0x74, nullptr, nullptr),
    row(117, k_use, nullptr, 0x75, 0x75, nullptr, nullptr),
    row(118, k_use, nullptr, 0x76, 0x76, nullptr, nullptr),
    row(119, k_use, nullptr, 0x77, 0x77, nullptr, nullptr),
    row(120, k_use, nullptr, 0x78, 0x78, nullptr, nullptr),
    row(121, k_use, nullptr, 0x79, 0x79, nullptr, nullptr),
    row(122, k_use, nullptr, 0x7A, 0x7A, nullptr, nullptr),
    row(123, k_use, nullptr, 0x7B, 0x7B, nullptr, nullptr),
    row(124, k_use, nullptr, 0x7C, 0x7C, nullptr, nullptr),
    row(125, k_use, nullptr, 0x7D, 0x7D, nullptr, nullptr),
    row(126, k_use, nullptr, 0x7E, 0x7E, nullptr, nullptr),
    row(128, k_use, nullptr, -1, 0x80, "EUR", nullptr),    // €
    row(130, k_use, nullptr, -1, 0x82, "'", nullptr),      // ‚
    row(131, k_use, nullptr, -1, 0x83, "f", nullptr),      // ƒ
    row(132, k_use, nullptr, -1, 0x84, "\"", nullptr),     // „
    row(133, k_use, nullptr, -1, 0x85, "...", "\x81\x63"), // …
    row(134, k_use, nullptr, -1, 0x86, "+", "\x81\xF5"),   // †
    row(135, k_use, nullptr, -1, 0x87, "++", "\x81\xF6"),  // ‡
    row(136, k_use, nullptr, -1, 0x88, "^", nullptr),      // ˆ
    row(137, k_use, nullptr, -1, 0x89, "%", "\x81\xF1"),   // ‰
    row(138, k_use, nullptr, -1, 0x8A, "S", nullptr),      // Š
    row(139, k_use, nullptr, -1, 0x8B, "<", nullptr),      // ‹
    row(140, k_use, nullptr, -1, 0x8C, "OE", nullptr),     // Œ
    row(142, k_use, nullptr, -1, 0x8E, "Z", nullptr),      // Ž
    row(145, k_use, nullptr, -1, 0x91, "'", "\x81\x65"),   // ‘
    row(146, k_use, nullptr, -1, 0x92, "'", "\x81\x66"),   // ’
    row(147, k_use, nullptr, -1, 0x93, "\"", "\x81\x67"),  // “
    row(148, k_use, nullptr, -1, 0x94, "\"", "\x81\x68"),  // ”
    row(149, k_use, nullptr, -1, 0x95, "*", nullptr),      // •
    row(150, k_use, nullptr, -1, 0x96, "-", nullptr),      // –
    row(151, k_use, nullptr, -1, 0x97, "--", nullptr),     // —
    row(152, k_use, nullptr, -1, 0x98, "~", nullptr),      // ˜
    row(153, k_use, nullptr, -1, 0x99, "TM", nullptr),     // ™
    row(154, k_use, nullptr, -1, 0x9A, "s", nullptr),      // š
    row(155, k_use, nullptr, -1, 0x9B, ">", nullptr),      // ›
    row(156, k_use, nullptr, -1, 0x9C, "oe", nullptr),     // œ
    row(158, k_use, nullptr, -1, 0x9E, "z", nullptr),      // ž
    row(159, k_use, nullptr, -1, 0x9F, "Y", nullptr),      // Ÿ
    row(160, k_use, "nbsp", 0x20, 0xA0, " ", nullptr),     // nbsp
    row(161, k_use, "iexcl", -1, 0xA1, "!", nullptr),      // ¡
    row(162, k_use, "cent", -1, 0xA2, "c", "\x81\x91"),    // ￠
    row(163, k_use, "pound", -1, 0xA3, "L", "\x81\x92"),   // ￡
    row(164, k_use, "curren", -1, 0xA4, "$", nullptr),     // ¤
    row(165, k_use, "yen", 0x5C, 0xA5, "Y", nullptr),      // ¥
    row(166, k_use, "brvbar", -1, 0xA6, "|", nullptr),     // ¦
    row(167, k_use, "sect", -1, 0xA7, "S", "\x81\x98"),    // §
    row(168, k_use, "uml", -1, 0xA8, "\"", "\x81\x4E"),    // ¨
    row(169, k_use, "copy", -1, 0xA9, "(C)", nullptr),     // ©
    row(170, k_use, "ordf", -1, 0xAA, "a", nullptr),       // ª
    row(171, k_use, "laquo", -1, 0xAB, "<<", "\x81\xE1"),  // ≪
    row(172, k_use, "not", -1, 0xAC, "-", nullptr),        // ¬
    row(173, k_use, "shy", -1, 0xAD, "-", nullptr),        // ­
    row(174, k_use, "reg", -1, 0xAE, "(R)", nullptr),      // ®
    row(175, k_use, "macr", -1, 0xAF, "-", nullptr),       // ¯
    row(176, k_use, "deg", -1, 0xB0, "o", "\x81\x8B"),     // °
    row(177, k_use, "plusmn", -1, 0xB1, "+-", "\x81\x7D"), // ±
    row(178, k_use, "sup2", -1, 0xB2, "2", nullptr),       // ²
    row(179, k_use, "sup3", -1, 0xB3, "3", nullptr),       // ³
    row(180, k_use, "acute", -1, 0xB4, "'", "\x81\x4C"),   // ´
    row(181, k_use, "micro", -1, 0xB5, "u", nullptr),      // µ
    row(182, k_use, "para", -1, 0xB6, "P", "\x81\xF7"),    // ¶
    row(183, k_use, "middot", -1, 0xB7, ".", nullptr),     // ·
    row(184, k_use, "cedil", -1, 0xB8, ",", nullptr),      // ¸
    row(185, k_use, "sup1", -1, 0xB9, "1", nullptr),       // ¹
    row(186, k_use, "ordm", -1, 0xBA, "o", nullptr),       // º
    row(187, k_use, "raquo", -1, 0xBB, ">>", "\x81\xE2"),  // ≫
    row(188, k_use, "frac14", -1, 0xBC, "1/4", nullptr),   // ¼
    row(189, k_use, "frac12", -1, 0xBD, "1/2", nullptr),   // ½
    row(190, k_use, "frac34", -1, 0xBE, "3/4", nullptr),   // ¾
    row(191, k_use, "iquest", -1, 0xBF, "?", nullptr),     // ¿
    row(192, k_use, "Agrave", -1, 0xC0, "A", nullptr),     // À
    row(193, k_use, "Aacute", -1, 0xC1, "A", nullptr),     // Á
    row(194, k_use, "Acirc", -1, 0xC2, "A", nullptr),      // Â
    row(195, k_use, "Atilde", -1, 0xC3, "A", nullptr),     // Ã
    row(196, k_use, "Auml", -1, 0xC4, "A", nullptr),       // Ä
    row(197, k_use, "Aring", -1, 0xC5, "A", nullptr),      // Å
    row(198, k_use, "AElig", -1, 0xC6, "AE", nullptr),     // Æ
    row(199, k_use, "Ccedil", -1, 0xC7, "C", nullptr),     // Ç
    row(200, k_use, "Egrave", -1, 0xC8, "E", nullptr),     // È
    row(201, k_use, "Eacute", -1, 0xC9, "E", nullptr),     // É
    row(202, k_use, "Ecirc", -1, 0xCA, "E", nullptr),      // Ê
    row(203, k_use, "Euml", -1, 0xCB, "E", "\x84\x46"),    // Ё
    row(204, k_use, "Igrave", -1, 0xCC, "I", nullptr),     // Ì
    row(205, k_use, "Iacute", -1, 0xCD, "I", nullptr),     // Í
    row(206, k_use, "Icirc", -1, 0xCE, "I", nullptr),      // Î
    row(207, k_use, "Iuml", -1, 0xCF, "I", nullptr),       // Ï
    row(208, k_use, "ETH", -1, 0xD0, "D", nullptr),        // Ð
    row(209, k_use, "Ntilde", -1, 0xD1, "N", nullptr),     // Ñ
    row(210, k_use, "Ograve", -1, 0xD2, "O", nullptr),     // Ò
    row(211, k_use, "Oacute", -1, 0xD3, "O", nullptr),     // Ó
    row(212, k_use, "Ocirc", -1, 0xD4, "O", nullptr),      // Ô
    row(213, k_use, "Otilde", -1, 0xD5, "O", nullptr),     // Õ
    row(214, k_use, "Ouml", -1, 0xD6, "O", nullptr),       // Ö
    row(215, k_use, "times", -1, 0xD7, "x", "\x81\x7E"),   // ×
    row(216, k_use, "Oslash", -1, 0xD8, "O", nullptr),     // Ø
    row(217, k_use, "Ugrave", -1, 0xD9, "U", nullptr),     // Ù
    row(218, k_use, "Uacute", -1, 0xDA, "U", nullptr),     // Ú
    row(219, k_use, "Ucirc", -1, 0xDB, "U", nullptr),      // Û
    row(220, k_use, "Uuml", -1, 0xDC, "U", nullptr),       // Ü
    row(221, k_use, "Yacute", -1, 0xDD, "Y", nullptr),     // Ý
    row(222, k_use, "THORN", -1, 0xDE, "TH", nullptr),     // Þ
    row(223, k_use, "szlig", -1, 0xDF, "ss", nullptr),     // ß
    row(224, k_use, "agrave", -1, 0xE0, "a", nullptr),     // à
    row(225, k_use, "aacute", -1, 0xE1, "a", nullptr),     // á
    row(226, k_use, "acirc", -1, 0xE2, "a", nullptr),      // â
    row(227, k_use, "atilde", -1, 0xE3, "a", nullptr),     // ã
    row(228, k_use, "auml", -1, 0xE4, "a", nullptr),       // ä
    row(229, k_use, "aring", -1, 0xE5, "a", nullptr),      // å
    row(230, k_use, "aelig", -1, 0xE6, "ae", nullptr),     // æ
    row(231, k_use, "ccedil", -1, 0xE7, "c", nullptr),     // ç
    row(232, k_use, "egrave", -1, 0xE8, "e", nullptr),     // è
    row(233, k_use, "eacute", -1, 0xE9, "e", nullptr),     // é
    row(234, k_use, "ecirc", -1, 0xEA, "e", nullptr),      // ê
    row(235, k_use, "euml", -1, 0xEB, "e", nullptr),       // ë
    row(236, k_use, "igrave", -1, 0xEC, "i", nullptr),     // ì
    row(237, k_use, "iacute", -1, 0xED, "i", nullptr),     // í
    row(238, k_use, "icirc", -1, 0xEE, "i", nullptr),      // î
    row(239, k_use, "iuml", -1, 0xEF, "i", nullptr),       // ï
    row(240, k_use, "eth", -1, 0xF0, "d", nullptr),        // ð
    row(241, k_use, "ntilde", -1, 0xF1, "n", nullptr),     // ñ
    row(242, k_use, "ograve", -1, 0xF2, "o", nullptr),     // ò
    row(243, k_use, "oacute", -1, 0xF3, "o", nullptr),     // ó
    row(244, k_use, "ocirc", -1, 0xF4, "o", nullptr),      // ô
    row(245, k_use, "otilde", -1, 0xF5, "o", nullptr),     // õ
    row(246, k_use, "ouml", -1, 0xF6, "o", nullptr),       // ö
    row(247, k_use, "divide", -1, 0xF7, "/", "\x81\x80"),  // ÷
    row(248, k_use, "oslash", -1, 0xF8, "o", nullptr),     // ø
    row(249, k_use, "ugrave", -1, 0xF9, "u", nullptr),     // ù
    row(250, k_use, "uacute", -1, 0xFA, "u", nullptr),     // ú
    row(251, k_use, "ucirc", -1, 0xFB, "u", nullptr),      // û
    row(252, k_use, "uuml", -1, 0xFC, "u", nullptr),       // ü
    row(253, k_use, "yacute", -1, 0xFD, "y", nullptr),     // ý
    row(254, k_use, "thorn", -1, 0xFE, "th", nullptr),     // þ
    row(255, k_use, "yuml", -1, 0xFF, "y", nullptr),       // ÿ
    row(338, k_use, "OElig", -1, 0x8C, "OE", nullptr),
    row(339, k_use, "oelig", -1, 0x9C, "oe", nullptr),
    row(352, k_use, "Scaron", -1, 0x8A, "S", nullptr),
    row(353, k_use, "scaron", -1, 0x9A, "s", nullptr),
    row(376, k_use, "Yuml", -1, 0x9F, "Y", nullptr),
    row(402, k_use, "fnof", -1, 0x83, "f", nullptr),
    row(710, k_use, "circ", 0x5E, 0x88, "^", nullptr),
    row(732, k_use, "tilde", 0x7E, 0x98, "~", nullptr),
    row(913, k_use, "Alpha", -1, -1, nullptr, "\x83\x9F"),   // Α
    row(914, k_use, "Beta", -1, -1, nullptr, "\x83\xA0"),    // Β
    row(915, k_use, "Gamma", -1, -1, nullptr, "\x83\xA1"),   // Γ
    row(916, k_use, "Delta", -1, -1, nullptr, "\x83\xA2"),   // Δ
    row(917, k_use, "Epsilon", -1, -1, nullptr, "\x83\xA3"), // Ε
    row(918, k_use, "Zeta", -1, -1, nullptr, "\x83\xA4"),    // Ζ
    row(919, k_use, "Eta", -1, -1, nullptr, "\x83\xA5"),     // Η
    row(920, k_use, "Theta", -1, -1, nullptr, "\x83\xA6"),   // Θ
    row(921, k_use, "Iota", -1, -1, nullptr, "\x83\xA7"),    // Ι
    row(922, k_use, "Kappa", -1, -1, nullptr, "\x83\xA8"),   // Κ
    row(923, k_use, "Lambda", -1, -1, nullptr, "\x83\xA9"),  // Λ
    row(924, k_use, "Mu", -1, -1, nullptr, "\x83\xAA"),      // Μ
    row(925, k_use, "Nu", -1, -1, nullptr, "\x83\xAB"),      // Ν
    row(926, k_use, "Xi", -1, -1, nullptr, "\x83\xAC"),      // Ξ
    row(927, k_use, "Omicron", -1, -1, nullptr, "\x83\xAD"), // Ο
    row(928, k_use, "Pi", -1, -1, nullptr, "\x83\xAE"),      // Π
    row(929, k_use, "Rho", -1, -1, nullptr, "\x83\xAF"),     // Ρ
    row(931, k_use, "Sigma", -1, -1, nullptr, "\x83\xB0"),   // Σ
    row(932, k_use, "Tau", -1, -1, nullptr, "\x83\xB1"),     // Τ
    row(933, k_use, "Upsilon", -1, -1, nullptr, "\x83\xB2"), // Υ
    row(934, k_use, "Phi", -1, -1, nullptr, "\x83\xB3"),     // Φ
    row(935, k_use, "Chi", -1, -1, nullptr, "\x83\xB4"),     // Χ
    row(936, k_use, "Psi", -1, -1, nullptr, "\x83\xB5"),     // Ψ
    row(937, k_use, "Omega", -1, -1, nullptr, "\x83\xB6"),   // Ω
    row(945, k_use, "alpha", -1, -1, nullptr, "\x83\xBF"),   // α
    row(946, k_use, "beta", -1, -1, nullptr, "\x83\xC0"),    // β
    row(947, k_use, "gamma", -1, -1, nullptr, "\x83\xC1"),   // γ
    row(948, k_use, "delta", -1, -1, nullptr, "\x83\xC2"),   // δ
    row(949, k_use, "epsilon", -1, -1, nullptr, "\x83\xC3"), // ε
    row(950, k_use, "zeta", -1, -1, nullptr, "\x83\xC4"),    // ζ
    row(951, k_use, "eta", -1, -1, nullptr, "\x83\xC5"),     // η
    row(952, k_use, "theta", -1, -1, nullptr, "\x83\xC6"),   // θ
    row(953, k_use, "iota", -1, -1, nullptr, "\x83\xC7"),    // ι
    row(954, k_use, "kappa", -1, -1, nullptr, "\x83\xC8"),   // κ
    row(955, k_use, "lambda", -1, -1, nullptr, "\x83\xC9"),  // λ
    row(956, k_use, "mu", -1, -1, nullptr, "\x83\xCA"),      // μ
    row(957, k_use, "nu", -1, -1, nullptr, "\x83\xCB"),      // ν
    row(958, k_use, "xi", -1, -1, nullptr, "\x83\xCC"),      // ξ
    row(959, k_use, "omicron", -1, -1, nullptr, "\x83\xCD"), // ο
    row(960, k_use, "pi", -1, -1, nullptr, "\x83\xCE"),      // π
    row(961, k_use, "rho", -1, -1, nullptr, "\x83\xCF"),     // ρ
    row(962, k_skip, "sigmaf", -1, -1, nullptr, nullptr),
    row(963, k_use, "sigma", -1, -1, nullptr, "\x83\xD0"),   // σ
    row(964, k_use, "tau", -1, -1, nullptr, "\x83\xD1"),     // τ
    row(965, k_use, "upsilon", -1, -1, nullptr, "\x83\xD2"), // υ
    row(966, k_use, "phi", -1, -1, nullptr, "\x83\xD3"),     // φ
    row(967, k_use, "chi", -1, -1, nullptr, "\x83\xD4"),     // χ
    row(968, k_use, "psi", -1, -1, nullptr, "\x83\xD5"),     // ψ
    row(969, k_use, "omega", -1, -1, nullptr, "\x83\xD6"),   // ω
    row(977, k_skip, "thetasym", -1, -1, nullptr, nullptr),
    row(978, k_skip, "upsih", -1, -1, nullptr, nullptr),
    row(982, k_skip, "piv", -1, -1, nullptr, nullptr),
    row(8194, k_skip, "ensp", -1, -1, nullptr, nullptr),
    row(8195, k_skip, "emsp", -1, -1, nullptr, nullptr),
    row(8201, k_skip, "thinsp", -1, -1, nullptr, nullptr),
    row(8204, k_skip, "zwnj", -1, -1, nullptr, nullptr),
    row(8205, k_skip, "zwj", -1, -1, nullptr, nullptr),
    row(8206, k_skip, "lrm", -1, -1, nullptr, nullptr),
    row(8207, k_skip, "rlm", -1, -1, nullptr, nullptr),
    row(8211, k_use, "ndash", -1, 0x96, "-", nullptr),
    row(8212, k_use, "mdash", -1, 0x97, "--", nullptr),
    row(8216, k_use, "lsquo", -1, 0x91, "'", "\x81\x65"), // ‘
    row(8217, k_use, "rsquo", -1, 0x92, "'", "\x81\x66"), // ’
    row(8218, k_use, "sbquo", -1, 0x82, "'", nullptr),
    row(8220, k_use, "ldquo", -1, 0x93, "\"", "\x81\x67"), // “
    row(8221, k_use, "rdquo", -1, 0x94, "\"", "\x81\x68"), // ”
    row(8222, k_use, "bdquo", -1, 0x84, "\"", nullptr),
    row(8224, k_use, "dagger", -1, 0x86, "+", "\x81\xF5"),  // †
    row(8225, k_use, "Dagger", -1, 0x87, "++", "\x81\xF6"), // ‡
    row(8226, k_use, "bull", -1, 0x95, "*", nullptr),
    row(8230, k_use, "hellip", -1, 0x85, "...", "\x81\x63"), // …
    row(8240, k_use, "permil", -1, 0x89, "%", "\x81\xF1"),   // ‰
    row(8242, k_use, "prime", -1, -1, "'", "\x81\x8C"),      // ′
    row(8243, k_use, "Prime", -1, -1, "\"", "\x81\x8D"),     // ″
    row(8249, k_use, "lsaquo", -1, 0x8B, "<", nullptr),
    row(8250, k_use, "rsaquo", -1, 0x9B, ">", nullptr),
    row(8254, k_use, "oline", -1, -1, "-", nullptr),
    row(8260, k_use, "frasl", -1, -1, "/", nullptr),
    row(8364, k_use, "euro", -1, 0x80, "EUR", nullptr),
    row(8465, k_use, "image", -1, -1, "I", nullptr),
    row(8472, k_use, "weierp", -1, -1, "P", nullptr),
    row(8476, k_use, "real", -1, -1, "R", nullptr),
    row(8482, k_use, "trade", -1, 0x99, "TM", nullptr),
    row(8501, k_skip, "alefsym", -1, -1, nullptr, nullptr),
    row(8592, k_use, "larr", -1, -1, "<-", "\x81\xA9"),  // ←
    row(8593, k_use, "uarr", -1, -1, "^", "\x81\xAA"),   // ↑
    row(8594, k_use, "rarr", -1, -1, "->", "\x81\xA8"),  // →
    row(8595, k_use, "darr", -1, -1, "v", "\x81\xAB"),   // ↓
    row(8596, k_use, "harr", -1, -1, "<->", "\x81\xCC"), // ⇔
    row(8629, k_skip, "crarr", -1, -1, nullptr, nullptr),
    row(8656, k_use, "lArr", -1, -1, "<=", nullptr),
    row(8657, k_use, "uArr", -1, -1, "^", nullptr),
    row(8658, k_use, "rArr", -1, -1, "=>", "\x81\xCB"), // ⇒
    row(8659, k_use, "dArr", -1, -1, "v", nullptr),
    row(8660, k_use, "hArr", -1, -1, "<=>", "\x81\xCC"),     // ⇔
    row(8704, k_use, "forall", -1, -1, nullptr, "\x81\xCD"), // ∀
    row(8706, k_use, "part", -1, -1, nullptr, "\x81\xDD"),   // ∂
    row(8707, k_use, "exist", -1, -1, nullptr, "\x81\xCE"),  // ∃
    row(8709, k_skip, "empty", -1, -1, nullptr, nullptr),
    row(8711, k_use, "nabla", -1, -1, nullptr, "\x81\xDE"), // ∇
    row(8712, k_use, "isin", -1, -1, nullptr, "\x81\xB8"),  // ∈
    row(8713, k_skip, "notin", -1, -1, nullptr, nullptr),
    row(8715, k_use, "ni", -1, -1, nullptr, "\x81\xB9"), // ∋
    row(8719, k_skip, "prod", -1, -1, nullptr, nullptr),
    row(8721, k_use, "sum", -1, -1, nullptr, "\x87\x94"), // ∑
    row(8722, k_use, "minus", -1, -1, "-", "\x81\x7C"),   // －
    row(8727, k_use, "lowast", -1, -1, "*", nullptr),
    row(8730, k_use, "radic", -1, -1, nullptr, "\x81\xE3"),  // √
    row(8733, k_use, "prop", -1, -1, nullptr, "\x81\xE5"),   // ∝
    row(8734, k_use, "infin", -1, -1, nullptr, "\x81\x87"),  // ∞
    row(8736, k_use, "ang", -1, -1, nullptr, "\x81\xDA"),    // ∠
    row(8743, k_use, "and", -1, -1, nullptr, "\x81\xC8"),    // ∧
    row(8744, k_use, "or", -1, -1, nullptr, "\x81\xC9"),     // ∨
    row(8745, k_use, "cap", -1, -1, nullptr, "\x81\xBF"),    // ∩
    row(8746, k_use, "cup", -1, -1, nullptr, "\x81\xBE"),    // ∪
    row(8747, k_use, "int", -1, -1, nullptr, "\x81\xE7"),    // ∫
    row(8756, k_use, "there4", -1, -1, nullptr, "\x81\x88"), // ∴
    row(8764, k_use, "sim", -1, -1, "~", nullptr),
    row(8773, k_skip, "cong", -1, -1, nullptr, nullptr),
    row(8776, k_use, "asymp", -1, -1, "~", nullptr),
    row(8800, k_use, "ne", -1, -1, "!=", "\x81\x82"),     // ≠
    row(8801, k_use, "equiv", -1, -1, "=", "\x81\xDF"),   // ≡
    row(8804, k_use, "le", -1, -1, "<=", "\x81\x85"),     // ≦
    row(8805, k_use, "ge", -1, -1, ">=", "\x81\x86"),     // ≧
    row(8834, k_use, "sub", -1, -1, nullptr, "\x81\xBC"), // ⊂
    row(8835, k_use, "sup", -1, -1, nullptr, "\x81\xBD"), // ⊃
    row(8836, k_skip, "nsub", -1, -1, nullptr, nullptr),
    row(8838, k_use, "sube", -1, -1, nullptr, "\x81\xBA"), // ⊆
    row(8839, k_use, "supe", -1, -1, nullptr, "\x81\xBB"), // ⊇
    row(8853, k_use, "oplus", -1, -1, "(+)", nullptr),
    row(8855, k_use, "otimes", -1, -1, "(x)", nullptr),
    row(8869, k_use, "perp", -1, -1, nullptr, "\x81\xDB"), // ⊥
    row(8901, k_use, "sdot", -1, -1, ".", nullptr),
    row(8968, k_skip, "lceil", -1, -1, nullptr, nullptr),
    row(8969, k_skip, "rceil", -1, -1, nullptr, nullptr),
    row(8970, k_skip, "lfloor", -1, -1, nullptr, nullptr),
    row(8971, k_skip, "rfloor", -1, -1, nullptr, nullptr),
    row(9001, k_skip, "lang", -1, -1, nullptr, nullptr),
    row(9002, k_skip, "rang", -1, -1, nullptr, nullptr),
    row(9674, k_use, "loz", -1, -1, nullptr, "\x81\x9E"),    // ◇
    row(9824, k_use, "spades", -1, -1, nullptr, "\x81\xA3"), // ▲
    row(9827, k_use, "clubs", -1, -1, nullptr, "\x81\x9C"),  // ●
    row(9829, k_use, "hearts", -1, -1, nullptr, "\x81\xA5"), // ▼
    row(9830, k_use, "diams", -1, -1, nullptr, "\x81\x9F"),  // ◆
    row(65377, k_use, nullptr, 0xA1, -1, nullptr, nullptr),
    row(65378, k_use, nullptr, 0xA2, -1, nullptr, nullptr),
    row(65379, k_use, nullptr, 0xA3, -1, nullptr, nullptr),
    row(65380, k_use, nullptr, 0xA4, -1, nullptr, nullptr),
    row(65381, k_use, nullptr, 0xA5, -1, nullptr, nullptr),
    row(65382, k_use, nullptr, 0xA6, -1, nullptr, nullptr),
    row(65383, k_use, nullptr, 0xA7, -1, nullptr, nullptr),
    row(65384, k_use, nullptr, 0xA8, -1, nullptr, nullptr),
    row(65385, k_use, nullptr, 0xA9, -1, nullptr, nullptr),
    row(65386, k_use, nullptr, 0xAA, -1, nullptr, nullptr),
    row(65387, k_use, nullptr, 0xAB, -1, nullptr, nullptr),
    row(65388, k_use, nullptr, 0xAC, -1, nullptr, nullptr),
    row(65389, k_use, nullptr, 0xAD, -1, nullptr, nullptr),
    row(65390, k_use, nullptr, 0xAE, -1, nullptr, nullptr),
    row(65391, k_use, nullptr, 0xAF, -1, nullptr, nullptr),
    row(65392, k_use, nullptr, 0xB0, -1, nullptr, nullptr),
    row(65393, k_use, nullptr, 0xB1, -1, nullptr, nullptr),
    row(65394, k_use, nullptr, 0xB2, -1, nullptr, nullptr),
    row(65395, k_use, nullptr, 0xB3, -1, nullptr, nullptr),
    row(65396, k_use, nullptr, 0xB4, -1, nullptr, nullptr),
    row(65397, k_use, nullptr, 0xB5, -1, nullptr, nullptr),
    row(65398, k_use, nullptr, 0xB6, -1, nullptr, nullptr),
    row(65399, k_use, nullptr, 0xB7, -1, nullptr, nullptr),
    row(65400, k_use, nullptr, 0xB8, -1, nullptr, nullptr),
    row(65401, k_use, nullptr, 0xB9, -1, nullptr, nullptr),
    row(65402, k_use, nullptr, 0xBA, -1, nullptr, nullptr),
    row(65403, k_use, nullptr, 0xBB, -1, nullptr, nullptr),
    row(65404, k_use, nullptr, 0xBC, -1, nullptr, nullptr),
    row(65405, k_use, nullptr, 0xBD, -1, nullptr, nullptr),
    row(65406, k_use, nullptr, 0xBE, -1, nullptr, nullptr),
    row(65407, k_use, nullptr, 0xBF, -1, nullptr, nullptr),
    row(65408, k_use, nullptr, 0xC0, -1, nullptr, nullptr),
    row(65409, k_use, nullptr, 0xC1, -1, nullptr, nullptr),
    row(65410, k_use, nullptr, 0xC2, -1, nullptr, nullptr),
    row(65411, k_use, nullptr, 0xC3, -1, nullptr, nullptr),
    row(65412, k_use, nullptr, 0xC4, -1, nullptr, nullptr),
    row(65413, k_use, nullptr, 0xC5, -1, nullptr, nullptr),
    row(65414, k_use, nullptr, 0xC6, -1, nullptr, nullptr),
    row(65415, k_use, nullptr, 0xC7, -1, nullptr, nullptr),
    row(65416, k_use, nullptr, 0xC8, -1, nullptr, nullptr),
    row(65417, k_use, nullptr, 0xC9, -1, nullptr, nullptr),
    row(65418, k_use, nullptr, 0xCA, -1, nullptr, nullptr),
    row(65419, k_use, nullptr, 0xCB, -1, nullptr, nullptr),
    row(65420, k_use, nullptr, 0xCC, -1, nullptr, nullptr),
    row(65421, k_use, nullptr, 0xCD, -1, nullptr, nullptr),
    row(65422, k_use, nullptr, 0xCE, -1, nullptr, nullptr),
    row(65423, k_use, nullptr, 0xCF, -1, nullptr, nullptr),
    row(65424, k_use, nullptr, 0xD0, -1, nullptr, nullptr),
    row(65425, k_use, nullptr, 0xD1, -1, nullptr, nullptr),
    row(65426, k_use, nullptr, 0xD2, -1, nullptr, nullptr),
    row(65427, k_use, nullptr, 0xD3, -1, nullptr, nullptr),
    row(65428, k_use, nullptr, 0xD4, -1, nullptr, nullptr),
    row(65429, k_use, nullptr, 0xD5, -1, nullptr, nullptr),
    row(65430, k_use, nullptr, 0xD6, -1, nullptr, nullptr),
    row(65431, k_use, nullptr, 0xD7, -1, nullptr, nullptr),
    row(65432, k_use, nullptr, 0xD8, -1, nullptr, nullptr),
    row(65433, k_use, nullptr, 0xD9, -1, nullptr, nullptr),
    row(65434, k_use, nullptr, 0xDA, -1, nullptr, nullptr),
    row(65435, k_use, nullptr, 0xDB, -1, nullptr, nullptr),
    row(65436, k_use, nullptr, 0xDC, -1, nullptr, nullptr),
    row(65437, k_use, nullptr, 0xDD, -1, nullptr, nullptr),
    row(65438, k_use, nullptr, 0xDE, -1, nullptr, nullptr),
    row(65439, k_use, nullptr, 0xDF, -1, nullptr, nullptr),
    row(-1, k_skip, nullptr, -1, -1, nullptr, nullptr),
};

// The index covers every 16-bit code, which holds each row code of the table, the highest being
// 65439.
constexpr std::int32_t k_codes = 65536;

// Code to row index, one step per lookup.
constexpr auto k_index = [] {
    // Every code starts as -1, so a code without a row, such as 127 or 129, maps to -1.
    std::array<std::int16_t, k_codes> index{};
    for (auto& i : index)
        i = -1;
    // The last row is the sentinel with code -1 and is left out here, so it never enters the
    // index.
    for (std::size_t r = 0; r + 1 < k_rows.size(); ++r) {
        // A row code outside 0 to 65535 would index past the array, so it ends the compile
        // instead.
        if (k_rows[r].code < 0 || k_rows[r].code >= k_codes) bad_row("code out of range");
        // Codes must rise strictly from row to row; this also rejects the same code on two rows,
        // so each code maps to at most one row. A new row must be placed at its code's position in
        // the list.
        if (r > 0 && k_rows[r].code <= k_rows[r - 1].code) bad_row("rows out of order");
        // The row number fits std::int16_t because the table has far fewer than 32767 rows. For
        // example the rows start at codes 9, 32, 33, 34, 35, 36, 37, 38, so code 38 maps to row 7.
        index[static_cast<std::size_t>(k_rows[r].code)] = static_cast<std::int16_t>(r);
    }
    return index;
}();

// Keeps the sentinel last: the loop above skips the last row on that assumption, and
// html_char_count subtracts it.
static_assert(k_rows.back().code == -1);

} // namespace

// The rows live in static storage for the whole program, so the pointer stays valid; a walk can
// stop at the row whose code is -1 or after html_char_count rows.
const t_html_char* html_char_table() {
    return k_rows.data();
}

// The count leaves out the sentinel row, so it is the number of real characters.
std::int32_t html_char_count() {
    return static_cast<std::int32_t>(k_rows.size() - 1);
}

// Looks the row up in one step through the index built at compile time; the result is a row number
// for html_char_table, or -1.
std::int32_t html_char_index(std::int32_t code) {
    // Codes below 0 or above 65535 return -1 before the index is read, so -1 (the sentinel's code)
    // and 65536 both give -1.
    if (code < 0 || code >= k_codes) return -1;
    return k_index[static_cast<std::size_t>(code)];
}
