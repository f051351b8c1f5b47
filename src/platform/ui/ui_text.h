// System text (Shift-JIS, CP932) on the screen: Qt takes UTF-16.
//
// Bytes that are not valid CP932 travel through the screen as private-use
// characters U+F780..U+F7FF (byte 0x80..0xFF), so a text opened and saved
// unchanged comes back byte for byte.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace ui {

QString to_qt(std::string_view sjis);
std::string to_sjis(const QString& text);

// File names: the exact bytes on disk survive both ways, also for names that
// CP932 cannot spell (they carry their escape in system text).
QString path_to_qt(std::string_view sjis_path);
std::string path_to_sjis(const QString& path);

// A UTF-8 literal of the source (captions, messages) for the screen.
inline QString u8(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// The same literal as system text.
std::string sjis_of(const char* utf8);

} // namespace ui
