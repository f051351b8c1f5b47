// Screen text conversions against the rule they follow, worked out here
// character by character from the platform's CP932 mapping: every byte pair,
// every UTF-16 unit, random bytes, and the line-end forms.
#include "platform/cp932.h"
#include "platform/ui/ui_text.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// A character of two bytes when the pair holds one, else one byte: its
// character or, when it has none, its escape U+F780..U+F7FF.
QString reference_to_qt(std::string_view sjis) {
    QString out;
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    for (std::size_t i = 0; i < sjis.size(); ++i) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            out += QChar(b);
            continue;
        }
        if (platform::is_sjis_lead(b) && i + 1 < sjis.size()) {
            if (const char32_t u =
                    platform::cp932_to_unicode(static_cast<std::uint16_t>(b << 8 | s[i + 1]))) {
                out += QChar(static_cast<char16_t>(u));
                ++i;
                continue;
            }
        }
        const char32_t u = platform::cp932_to_unicode(b);
        out += QChar(static_cast<char16_t>(u != 0 ? u : 0xF700 + b));
    }
    return out;
}

std::string reference_to_sjis(char16_t u) {
    if (u < 0x80) return std::string(1, static_cast<char>(u));
    if (u >= 0xF780 && u <= 0xF7FF) return std::string(1, static_cast<char>(u - 0xF700));
    const std::uint16_t code = platform::unicode_to_cp932(u);
    if (code == 0) return "?";
    if (code < 0x100) return std::string(1, static_cast<char>(code));
    return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
}

TEST(ui_text, every_byte_and_byte_pair_decodes_by_the_rule) {
    std::string all;
    for (int lead = 0; lead < 0x100; ++lead) {
        const std::string one(1, static_cast<char>(lead));
        ASSERT_EQ(ui::to_qt(one), reference_to_qt(one)) << lead;
        for (int trail = 0; trail < 0x100; ++trail) {
            const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
            ASSERT_EQ(ui::to_qt(pair), reference_to_qt(pair)) << lead << " " << trail;
            all += pair;
        }
    }
    // All pairs in one text: a failed pair shifts what follows.
    EXPECT_EQ(ui::to_qt(all), reference_to_qt(all));
    EXPECT_EQ(ui::to_qt(all.substr(1)), reference_to_qt(all.substr(1)));
}

TEST(ui_text, every_utf16_unit_encodes_by_the_rule) {
    QString all;
    std::string expected;
    for (int u = 0; u < 0x10000; ++u) {
        const QChar c(static_cast<char16_t>(u));
        ASSERT_EQ(ui::to_sjis(QString(c)), reference_to_sjis(static_cast<char16_t>(u))) << u;
        all += c;
        expected += reference_to_sjis(static_cast<char16_t>(u));
    }
    EXPECT_EQ(ui::to_sjis(all), expected);
}

// Up to 63 bytes, three in four of them 0x80 or above.
std::string random_bytes(std::mt19937& rng) {
    std::string bytes(rng() % 64, '\0');
    for (char& b : bytes)
        b = static_cast<char>(rng() % 4 == 0 ? rng() % 0x80 : 0x80 + rng() % 0x80);
    return bytes;
}

TEST(ui_text, random_bytes_decode_by_the_rule_and_escapes_come_back) {
    std::mt19937 rng(932);
    for (int round = 0; round < 200; ++round) {
        const std::string bytes = random_bytes(rng);
        const QString shown = ui::to_qt(bytes);
        ASSERT_EQ(shown, reference_to_qt(bytes));
        // Lossless back: each character to its own bytes (pairs with two
        // codes to their canonical one, as the platform maps them).
        std::string back;
        for (QChar c : shown)
            back += reference_to_sjis(c.unicode());
        ASSERT_EQ(ui::to_sjis(shown), back);
    }
}

// The map of a line's units to its bytes: each unit is the conversion of
// exactly the bytes it is mapped to, and the units cover the bytes in order.
TEST(ui_text, mapped_units_are_their_own_bytes) {
    std::mt19937 rng(2029);
    for (int round = 0; round < 200; ++round) {
        const std::string bytes = random_bytes(rng);
        std::vector<std::size_t> offsets;
        const QString shown = ui::to_qt_mapped(bytes, 100, offsets);
        ASSERT_EQ(shown, ui::to_qt(bytes));
        ASSERT_EQ(offsets.size(), static_cast<std::size_t>(shown.size()) + 1);
        ASSERT_EQ(offsets.front(), 100u);
        ASSERT_EQ(offsets.back(), 100u + bytes.size());
        for (qsizetype k = 0; k < shown.size(); ++k) {
            const std::size_t at = offsets[static_cast<std::size_t>(k)] - 100;
            const std::size_t length = offsets[static_cast<std::size_t>(k) + 1] - 100 - at;
            ASSERT_EQ(ui::unit_bytes(std::string_view(bytes).substr(at)), length);
            ASSERT_EQ(ui::to_qt(std::string_view(bytes).substr(at, length)), QString(shown[k]))
                << "round " << round << " unit " << k;
        }
    }
}

struct line_row {
    const char* name;
    std::string sjis;
    QString shown;
};

void PrintTo(const line_row& row, std::ostream* os) {
    *os << row.name;
}

class ui_text_lines : public testing::TestWithParam<line_row> {};

TEST_P(ui_text_lines, line_ends_read_as_lf) {
    EXPECT_EQ(ui::to_qt_lines(GetParam().sjis), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    rows, ui_text_lines,
    testing::Values(line_row{"crlf_cr_lf", "a\r\nb\rc\nd", QStringLiteral("a\nb\nc\nd")},
                    line_row{"cr_before_crlf", "\r\r\n\n", QStringLiteral("\n\n\n")},
                    line_row{"final_cr", "x\r", QStringLiteral("x\n")},
                    // A lead byte before a line end is a byte of its own.
                    line_row{"lead_before_crlf", "\x82\r\n\x82\xA0",
                             QString(QChar(0xF782)) + QStringLiteral("\n") + QChar(0x3042)},
                    line_row{"empty", "", QString()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ui_text, box_text_line_ends_are_written_as_asked) {
    const QString box = QStringLiteral("a") + QChar(QChar::ParagraphSeparator) +
                        QStringLiteral("b\nc") + QChar(0x3042) + QChar(0xF7FF) + QChar(0x00E9);
    EXPECT_EQ(ui::to_sjis_lines(box, "\r\n"), "a\r\nb\r\nc\x82\xA0\xFF?");
    EXPECT_EQ(ui::to_sjis_lines(box, "\n"), "a\nb\nc\x82\xA0\xFF?");
    EXPECT_EQ(ui::to_sjis_lines(QString(), "\r\n"), "");
    // Text that the box gives back unchanged: the stored bytes again.
    const std::string stored = "\x82\xA0\x82\xA2\r\nabc\r\n\x80\xFD\r\n";
    EXPECT_EQ(ui::to_sjis_lines(ui::to_qt_lines(stored), "\r\n"), stored);
}

} // namespace
