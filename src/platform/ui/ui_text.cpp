#include "platform/ui/ui_text.h"

#include "platform/cp932.h"
#include "platform/native_path.h"

#include <array>
#include <cstdint>
#include <memory>

namespace ui {

namespace {

constexpr char16_t k_raw_base = 0xF700; // U+F780..U+F7FF carry bytes 0x80..0xFF

// The mapping as flat tables, read once from the platform's: a conversion
// of a whole text box looks up every character.
struct t_screen_tables {
    // A single byte's character, or its escape.
    std::array<char16_t, 0x100> single{};
    // A lead and trail byte's character; 0 when the pair holds none.
    std::array<char16_t, 0x10000> pair{};
    // A UTF-16 unit's CP932 code: one byte below 0x100, else lead << 8 |
    // trail. The escapes are bytes here too; a unit that CP932 cannot hold
    // (typed or pasted) is "?".
    std::array<std::uint16_t, 0x10000> code{};

    t_screen_tables() {
        for (unsigned b = 0; b < 0x100; ++b) {
            const char32_t u = b < 0x80 ? b : platform::cp932_to_unicode(b);
            single[b] =
                u != 0 || b == 0 ? static_cast<char16_t>(u) : static_cast<char16_t>(k_raw_base + b);
        }
        for (unsigned lead = 0x80; lead < 0x100; ++lead) {
            if (!platform::is_sjis_lead(static_cast<unsigned char>(lead))) continue;
            for (unsigned trail = 0; trail < 0x100; ++trail) {
                const unsigned c = lead << 8 | trail;
                pair[c] = static_cast<char16_t>(
                    platform::cp932_to_unicode(static_cast<std::uint16_t>(c)));
            }
        }
        for (unsigned u = 1; u < 0x10000; ++u) {
            const std::uint16_t c = platform::unicode_to_cp932(u);
            code[u] = c != 0 ? c : static_cast<std::uint16_t>('?');
        }
        for (unsigned u = 0; u < 0x80; ++u)
            code[u] = static_cast<std::uint16_t>(u);
        for (unsigned b = 0x80; b < 0x100; ++b)
            code[k_raw_base + b] = static_cast<std::uint16_t>(b);
    }
};

const t_screen_tables& screen_tables() {
    static const auto t = std::make_unique<t_screen_tables>();
    return *t;
}

// Decodes sjis into out (room for one unit per byte); with lines set, CR LF,
// CR and LF each become one LF. Returns the end of the written units.
char16_t* decode(std::string_view sjis, char16_t* out, bool lines) {
    const t_screen_tables& t = screen_tables();
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        if (b < 0x80) {
            ++i;
            if (lines && b == '\r') {
                if (i < n && s[i] == '\n') ++i;
                *out++ = u'\n';
            } else {
                *out++ = b;
            }
            continue;
        }
        if (i + 1 < n) {
            // Only lead bytes have entries here.
            const char16_t u = t.pair[b << 8 | s[i + 1]];
            if (u != 0) {
                *out++ = u;
                i += 2;
                continue;
            }
        }
        *out++ = t.single[b];
        ++i;
    }
    return out;
}

// Encodes text into out (room for two bytes per unit); with lines set,
// U+2029 and LF become line_end. Returns the end of the written bytes.
template <bool lines> char* encode(QStringView text, char* out, std::string_view line_end) {
    const t_screen_tables& t = screen_tables();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (lines && (u == u'\n' || u == QChar::ParagraphSeparator)) {
            for (char e : line_end)
                *out++ = e;
            continue;
        }
        // Both bytes are written, the second one is kept only for a pair:
        // no branch on the mix of one- and two-byte characters.
        const std::uint16_t code = t.code[u];
        const bool pair = code > 0xFF;
        out[0] = static_cast<char>(pair ? code >> 8 : code);
        out[1] = static_cast<char>(code & 0xFF);
        out += pair ? 2 : 1;
    }
    return out;
}

QString decode_all(std::string_view sjis, bool lines) {
    QString out(static_cast<qsizetype>(sjis.size()), Qt::Uninitialized);
    char16_t* begin = reinterpret_cast<char16_t*>(out.data());
    out.truncate(decode(sjis, begin, lines) - begin);
    return out;
}

std::string encode_all(QStringView text, const std::string_view* line_end) {
    const std::size_t per_unit = line_end ? std::max<std::size_t>(2, line_end->size()) : 2;
    std::string out(static_cast<std::size_t>(text.size()) * per_unit, '\0');
    char* end = line_end ? encode<true>(text, out.data(), *line_end)
                         : encode<false>(text, out.data(), std::string_view());
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

} // namespace

// The same steps as decode: a pair where the pair table has a character,
// else one byte.
std::size_t unit_bytes(std::string_view sjis) {
    if (sjis.empty()) return 0;
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    return s[0] >= 0x80 && sjis.size() > 1 && screen_tables().pair[s[0] << 8 | s[1]] != 0 ? 2 : 1;
}

QString to_qt_mapped(std::string_view sjis, std::size_t base, std::vector<std::size_t>& offsets) {
    QString out = to_qt(sjis);
    offsets.clear();
    offsets.reserve(static_cast<std::size_t>(out.size()) + 1);
    for (std::size_t i = 0; i < sjis.size(); i += unit_bytes(sjis.substr(i, 2)))
        offsets.push_back(base + i);
    offsets.push_back(base + sjis.size());
    return out;
}

QString to_qt(std::string_view sjis) {
    return decode_all(sjis, false);
}

std::string to_sjis(QStringView text) {
    return encode_all(text, nullptr);
}

QString to_qt_lines(std::string_view sjis) {
    return decode_all(sjis, true);
}

std::string to_sjis_lines(QStringView text, std::string_view line_end) {
    return encode_all(text, &line_end);
}

QString path_to_qt(std::string_view sjis_path) {
    std::string native = platform::to_native(sjis_path);
    return QString::fromUtf8(native.data(), static_cast<qsizetype>(native.size()));
}

std::string path_to_sjis(const QString& path) {
    QByteArray native = path.toUtf8();
    return platform::from_native(
        std::string_view(native.constData(), static_cast<std::size_t>(native.size())));
}

std::string sjis_of(const char* utf8) {
    return platform::utf8_to_sjis(utf8);
}

} // namespace ui
