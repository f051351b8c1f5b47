// The conversions from Shift-JIS, EUC and JIS against a plain character-by-
// character reference written here, on random texts made of the pieces
// that matter: kanji and kana of both codes, ASCII, every line end, lone
// lead bytes, bytes that fit no code, the JIS X 0212 shift of EUC, and the
// escapes and shifts of JIS, known and unknown.
// The texts are long enough that characters fall on every position of the
// 64-byte windows of the fast path.
#include "convert_in_memory.h"
#include "textcode/code_kinds.h"
#include "textcode/convert.h"
#include "textcode/jis_arith.h"
#include "textcode/sjis_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

namespace {

using u8 = unsigned char;

// Builds the expected output. to and line_end are the target code and line-end choice, mode is the
// JIS shift state of the output written so far, and out holds the bytes.
struct reference {
    int to, line_end;
    int mode = k_jis_roman;
    std::string out;

    void shift(int m) {
        // Escapes are written only for a JIS target and only when the mode changes, so a run of
        // kanji shares one ESC $ B.
        if (to != k_code_jis || mode == m) return;
        mode = m;
        // Returns to Roman are written as ESC ( B here; only the close at the end of the text uses
        // ESC ( J.
        out += m == k_jis_kanji ? "\x1B$B" : m == k_jis_kana ? "\x1B(I" : "\x1B(B";
    }
    void kanji(u8 j1, u8 j2) {
        shift(k_jis_kanji);
        // For EUC the JIS pair gets the high bit on each byte, so 0x30 0x21 becomes 0xB0 0xA1. JIS
        // keeps the pair unchanged, and Shift-JIS goes through jis_to_sjis.
        if (to == k_code_euc) {
            out += static_cast<char>(j1 | 0x80);
            out += static_cast<char>(j2 | 0x80);
        } else if (to == k_code_jis) {
            out += static_cast<char>(j1);
            out += static_cast<char>(j2);
        } else {
            u8 c1, c2;
            jis_to_sjis(j1, j2, c1, c2);
            out += static_cast<char>(c1);
            out += static_cast<char>(c2);
        }
    }
    void kana(u8 k) {
        shift(k_jis_kana);
        // EUC writes half-width kana after the 0x8E shift byte. JIS drops the high bit inside kana
        // mode, so 0xB1 becomes 0x31. Shift-JIS keeps the byte.
        if (to == k_code_euc) out += '\x8E';
        out += static_cast<char>(to == k_code_jis ? (k & 0x7F) : k);
    }
    void plain(u8 c) {
        // Single bytes, including NUL, lone lead bytes and bytes that fit no code, are copied as
        // they are after returning JIS to Roman.
        shift(k_jis_roman);
        out += static_cast<char>(c);
    }
    // A CR run ending in LF, a lone CR or a lone LF.
    std::size_t line_end_at(const std::string& s, std::size_t i) {
        std::size_t j = i;
        // A CR run counts as one line end only when an LF follows it; otherwise only the first CR
        // does. So "\r\rx" gives two line ends and "\r\r\n" gives one.
        if (s[i] == '\r') {
            while (j + 1 < s.size() && s[j + 1] == '\r')
                ++j;
            j = (j + 1 < s.size() && s[j + 1] == '\n') ? j + 1 : i;
        }
        // JIS output returns to Roman before every line end.
        shift(k_jis_roman);
        // k_eol_keep copies the source bytes of the line end. Any other choice writes one line end
        // of the target kind, which is CR LF when the choice is neither CR nor LF.
        if (line_end == k_eol_keep)
            out += s.substr(i, j + 1 - i);
        else
            out += line_end == k_eol_cr ? "\r" : line_end == k_eol_lf ? "\n" : "\r\n";
        // The number of input bytes consumed, for example 3 for "\r\r\n".
        return j + 1 - i;
    }
};

// One character or shift of JIS text; its length.
std::size_t jis_step(reference& r, const std::string& s, std::size_t i, int& mode) {
    // The known escapes and the input mode each one selects. They write nothing themselves,
    // because the output writes its own shifts when a character needs one.
    static const struct {
        std::string_view seq;
        int mode;
    } k_shifts[] = {{"\x1B$@", k_jis_kanji},  {"\x1B$B", k_jis_kanji},      {"\x1B(J", k_jis_roman},
                    {"\x1B(H", k_jis_roman},  {"\x1B(B", k_jis_roman},      {"\x1B(I", k_jis_kana},
                    {"\x1B$(D", k_jis_kanji}, {"\x1B&@\x1B$B", k_jis_kanji}};
    for (const auto& e : k_shifts) {
        if (std::string_view(s).substr(i).starts_with(e.seq)) {
            mode = e.mode;
            return e.seq.size();
        }
    }
    const auto c = static_cast<u8>(s[i]);
    // Shift-out enters kana mode and shift-in returns to Roman; each is one byte long.
    if (c == 0x0E || c == 0x0F) {
        mode = c == 0x0E ? k_jis_kana : k_jis_roman;
        return 1;
    }
    const auto in_94 = [](u8 b) { return b >= 0x21 && b <= 0x7E; };
    // In kanji mode, two bytes in 0x21..0x7E form a kanji. A lone byte, or a pair with a byte
    // outside that range, falls through and is written as a plain byte.
    if (mode == k_jis_kanji && in_94(c) && i + 1 < s.size() && in_94(static_cast<u8>(s[i + 1]))) {
        r.kanji(c, static_cast<u8>(s[i + 1]));
        return 2;
    }
    // In kana mode, bytes 0x20..0x5F become half-width kana by setting the high bit. Anything else
    // goes out as a plain byte, including the ESC of an unknown escape such as ESC $ Z; the bytes
    // after it are then read in the current mode.
    if (mode == k_jis_kana && c >= 0x20 && c <= 0x5F)
        r.kana(c | 0x80);
    else
        r.plain(c);
    return 1;
}

// Converts s one character at a time. The input JIS mode (jis_mode) and the output mode (r.mode)
// are tracked separately, and line ends never reset the input mode.
std::string convert_reference(const std::string& s, int from, int to, int line_end) {
    reference r{to, line_end, k_jis_roman, {}};
    int jis_mode = k_jis_roman;
    const auto at = [&](std::size_t k) { return static_cast<u8>(s[k]); };
    for (std::size_t i = 0; i < s.size();) {
        const u8 c = at(i);
        const bool has_next = i + 1 < s.size();
        // Line ends are tested before any code rule, so a character never starts at a CR or LF.
        if (c == '\r' || c == '\n') {
            i += r.line_end_at(s, i);
        } else if (from == k_code_jis) {
            i += jis_step(r, s, i, jis_mode);
        } else if (from == k_code_sjis) {
            u8 j1, j2;
            // A Shift-JIS lead and trail make one kanji. A pair that sjis_to_jis cannot map
            // becomes the geta mark.
            if (is_lead_byte(c) && has_next && is_trail_byte(at(i + 1))) {
                if (sjis_to_jis(c, at(i + 1), j1, j2))
                    r.kanji(j1, j2);
                else
                    r.kanji(k_geta_row, k_geta_cell);
                i += 2;
            } else if (is_hankaku_kana(c)) {
                r.kana(c);
                ++i;
            } else {
                // Everything else, including a lead byte without a valid trail, is copied as one
                // byte.
                r.plain(c);
                ++i;
            }
        } else {
            // Two bytes in 0xA1..0xFE make a kanji. 0x8E followed by 0xA0..0xDF makes a half-width
            // kana. 0x8F followed by two such bytes is a JIS X 0212 character, which is written as
            // the geta mark and consumes all three bytes.
            const auto euc_byte = [](u8 b) { return b >= 0xA1 && b <= 0xFE; };
            if (euc_byte(c) && has_next && euc_byte(at(i + 1))) {
                r.kanji(c & 0x7F, at(i + 1) & 0x7F);
                i += 2;
            } else if (c == 0x8E && has_next && at(i + 1) >= 0xA0 && at(i + 1) <= 0xDF) {
                r.kana(at(i + 1));
                i += 2;
            } else if (c == 0x8F) {
                if (i + 2 < s.size() && euc_byte(at(i + 1)) && euc_byte(at(i + 2))) {
                    r.kanji(k_geta_row, k_geta_cell);
                    i += 3;
                } else {
                    ++i; // a lone shift byte is dropped
                }
            } else {
                r.plain(c);
                ++i;
            }
        }
    }
    // Text that ends outside Roman is closed with ESC ( J, unlike the ESC ( B used before line
    // ends.
    if (to == k_code_jis && r.mode != k_jis_roman) r.out += "\x1B(J";
    return r.out;
}

// Builds a text of 0 to 260 bytes, or slightly more, because the last piece may pass the target
// length.
std::string random_text(std::mt19937& rng, int from) {
    static constexpr std::string_view k_pieces[] = {
        "\x88\x9F",
        "\x82\xA0",
        "\x95\x5C",
        "\xE5\xB4",
        "\xEA\xA4",
        "\x81\x40",
        "\x83\x9F",
        "\xF0\x40",
        "\xFC\xFC",
        "\xB1",
        "\xDF",
        "\xA0",
        "\x88",
        "\xE0",
        "\xB0\xA1",
        "\xF4\xA6",
        "\xA1\xA1",
        "\xFE\xFE",
        "\x8E\xB1",
        "\x8F\xB0\xA1",
        "\x8F",
        "\x8E",
        "\xFF",
        "\x80",
        "\xFD",
        "abc",
        " ",
        "/",
        "\x7F",
        "\t",
        std::string_view("\0", 1),
        "\r\n",
        "\n",
        "\r",
        "\r\r\n",
    };
    static constexpr std::string_view k_jis_pieces[] = {
        "\x1B$B", "\x1B(B", "\x1B(J", "\x1B(I", "\x1B$@", "\x1B$(D", "\x1B&@\x1B$B",
        "\x1B$Z", "\x1B",   "\x0E",   "\x0F",   "0!",     "~~",      "\x7F",
    };
    constexpr int k_count = sizeof k_pieces / sizeof k_pieces[0];
    constexpr int k_jis_count = sizeof k_jis_pieces / sizeof k_jis_pieces[0];
    std::uniform_int_distribution<int> length(0, 260), pick(0, k_count - 1), kanji_run(0, 3);
    std::string s;
    const int target = length(rng);
    while (static_cast<int>(s.size()) < target) {
        // Mostly kanji of the source code, so that windows fill with pairs.
        if (kanji_run(rng) != 0) {
            // Three times in four a short kanji run is added. In JIS these are bare kanji-mode
            // bytes, which read as ASCII until an ESC $ piece switches the input mode.
            s += from == k_code_sjis  ? "\x8C\xB4\x82\xCC"
                 : from == k_code_euc ? "\xB8\xB6\xA4\xCE"
                                      : "86$N86$N86$N";
            continue;
        }
        // Otherwise, JIS texts take one of their escapes or shifts a quarter of the time, and the
        // shared pieces the rest of the time.
        s += from == k_code_jis && kanji_run(rng) == 0 ? k_jis_pieces[pick(rng) % k_jis_count]
                                                       : k_pieces[pick(rng)];
    }
    return s;
}

struct pair_case {
    const char* label;
    int from, to;
};

class against_reference : public ::testing::TestWithParam<pair_case> {};

TEST_P(against_reference, random_texts_with_every_line_end) {
    const auto& c = GetParam();
    // The seed depends on the code pair, so each pair gets its own texts and a failing round can
    // be reproduced.
    std::mt19937 rng(20261213u + static_cast<unsigned>(c.from * 16 + c.to));
    for (int round = 0; round < 1500; ++round) {
        const std::string in = random_text(rng, c.from);
        // The same text is checked under all four line-end choices.
        for (int eol : {k_eol_keep, k_eol_cr, k_eol_lf, k_eol_crlf}) {
            const std::string expected = convert_reference(in, c.from, c.to, eol);
            const std::string got = convert_in_memory(in, c.from, c.to, eol);
            ASSERT_EQ(got, expected) << "round " << round << " line end " << eol;
        }
    }
}

// Each awkward piece at every offset around the edges of the 64-byte
// windows: after single bytes, and after double-byte characters.
TEST_P(against_reference, pieces_at_every_window_offset) {
    const auto& c = GetParam();
    // For JIS the kanji is wrapped in its escapes, so the filler is 8 bytes long and leaves the
    // input in Roman.
    const std::string kanji = c.from == k_code_sjis  ? "\x8C\xB4"
                              : c.from == k_code_euc ? "\xB8\xB6"
                                                     : "\x1B$B86\x1B(B";
    const std::string probes[] = {"\r\n", "\r\r\n", "\n", "\r", kanji, "\x88\r\n", "\xB1"};
    for (const std::string& filler : {std::string("x"), kanji}) {
        for (const std::string& probe : probes) {
            // With the "x" filler the probe starts at every offset from 0 to 139, crossing the 64
            // and 128 window edges. With the kanji filler it starts only at multiples of the
            // kanji's length.
            for (int k = 0; k < 140; ++k) {
                std::string in;
                for (int j = 0; j < k; ++j)
                    in += filler;
                in += probe + std::string(80, 'y');
                // A CR-only target is covered by the random test.
                for (int eol : {k_eol_keep, k_eol_lf, k_eol_crlf}) {
                    ASSERT_EQ(convert_in_memory(in, c.from, c.to, eol),
                              convert_reference(in, c.from, c.to, eol))
                        << "offset " << k << " line end " << eol;
                }
            }
        }
    }
}

const pair_case k_cases[] = {
    {"sjis_to_euc", k_code_sjis, k_code_euc}, {"sjis_to_jis", k_code_sjis, k_code_jis},
    {"euc_to_sjis", k_code_euc, k_code_sjis}, {"euc_to_jis", k_code_euc, k_code_jis},
    {"jis_to_sjis", k_code_jis, k_code_sjis}, {"jis_to_euc", k_code_jis, k_code_euc},
};

INSTANTIATE_TEST_SUITE_P(pairs, against_reference, ::testing::ValuesIn(k_cases),
                         [](const auto& i) { return std::string(i.param.label); });

} // namespace
