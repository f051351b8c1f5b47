#include "platform/ui/ui_text.h"

#include "platform/cp932.h"
#include "platform/native_path.h"

namespace ui {

namespace {
constexpr char16_t k_raw_base = 0xF700; // U+F780..U+F7FF carry bytes 0x80..0xFF
}

QString to_qt(std::string_view sjis) {
    QString out;
    out.reserve(static_cast<qsizetype>(sjis.size()));
    const auto* s = reinterpret_cast<const unsigned char*>(sjis.data());
    const std::size_t n = sjis.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char b = s[i];
        if (b < 0x80) {
            out.append(QChar(static_cast<char16_t>(b)));
            ++i;
            continue;
        }
        if (platform::is_sjis_lead(b) && i + 1 < n) {
            char32_t u = platform::cp932_to_unicode(static_cast<std::uint16_t>(b << 8 | s[i + 1]));
            if (u != 0) {
                out.append(QChar(static_cast<char16_t>(u)));
                i += 2;
                continue;
            }
        }
        char32_t u = platform::cp932_to_unicode(b);
        out.append(
            QChar(u != 0 ? static_cast<char16_t>(u) : static_cast<char16_t>(k_raw_base + b)));
        ++i;
    }
    return out;
}

std::string to_sjis(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) * 2);
    for (QChar c : text) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u >= k_raw_base + 0x80 && u <= k_raw_base + 0xFF) {
            out += static_cast<char>(u - k_raw_base);
        } else if (std::uint16_t code = platform::unicode_to_cp932(u); code != 0) {
            if (code > 0xFF) out += static_cast<char>(code >> 8);
            out += static_cast<char>(code & 0xFF);
        } else {
            out += '?'; // typed or pasted text that CP932 cannot hold
        }
    }
    return out;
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
