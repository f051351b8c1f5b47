/*
 * Moves text between the system clipboard and Shift-JIS strings through to_sjis and to_qt; a
 * missing clipboard or empty text both count as no text.
 */
#include "platform/ui/ui_clipboard.h"

#include "platform/ui/ui_text.h"

#include <QClipboard>
#include <QGuiApplication>

namespace ui {

int clipboard_text(std::string& sjis) {
    QClipboard* c = QGuiApplication::clipboard();
    if (!c) return 1;
    QString t = c->text();
    if (t.isEmpty()) return 1;
    sjis = to_sjis(t);
    return 0;
}

void set_clipboard_text(const std::string& sjis) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(to_qt(sjis));
}

} // namespace ui
