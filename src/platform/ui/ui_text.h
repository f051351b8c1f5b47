// System text (Shift-JIS, CP932) on the screen: Qt takes UTF-16.
//
// Bytes that are not valid CP932 travel through the screen as private-use
// characters U+F780..U+F7FF (byte 0x80..0xFF), so a text opened and saved
// unchanged comes back byte for byte.
#pragma once

#include <QString>
#include <QStringView>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

QString to_qt(std::string_view sjis);
std::string to_sjis(QStringView text);

// The same for a whole text box, in one pass. Text box text ends its lines
// with the paragraph separator U+2029 (or LF); to_sjis_lines writes each of
// them as line_end. to_qt_lines reads CR LF, CR and LF each as one LF.
std::string to_sjis_lines(QStringView text, std::string_view line_end);
QString to_qt_lines(std::string_view sjis);

// One line of system text for the screen, with where each unit came from:
// offsets gets base plus the byte offset of every unit, and one more for
// the end.
QString to_qt_mapped(std::string_view sjis, std::size_t base, std::vector<std::size_t>& offsets);
// The bytes of the first unit that to_qt makes of sjis: 2 for a pair with a
// character, else 1 (0 for no bytes).
std::size_t unit_bytes(std::string_view sjis);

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
