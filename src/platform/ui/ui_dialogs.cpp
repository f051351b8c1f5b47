/*
 * Shows Qt message boxes, text input, file, folder, font and color pickers, and the program's own
 * modal dialogs, each first described by a t_request. While a test hook is set, that request goes
 * to the hook instead of the screen, and out fields are copied back to the caller only on k_ok.
 * The hook lives in one function-local static, so setting it changes every later call. File
 * pickers turn the "description|patterns" filter into Qt's form with qt_filter and pick their
 * start place with start_folder.
 */
#include "platform/ui/ui_dialogs.h"

#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScreen>

namespace ui {

namespace {

// Constructed on first use, so set_test_hook works even when called during static initialisation.
t_test_hook& hook() {
    static t_test_hook h;
    return h;
}

int ask(t_request& r) {
    // Without a hook this answers 0, which is neither k_ok nor k_cancel; every caller checks
    // has_test_hook first.
    return hook() ? hook()(r) : 0;
}

t_request request(request_kind kind, const QString& caption = {}, const QString& text = {},
                  const QString& value = {}) {
    t_request r;
    r.kind = kind;
    r.caption = caption;
    r.text = text;
    r.value = value;
    return r;
}

// An empty start becomes the process's current folder; any other start, folder or file, is passed
// on unchanged.
QString start_folder(const QString& start) {
    if (start.isEmpty()) return QDir::currentPath();
    QFileInfo fi(start);
    if (fi.isDir()) return start;
    return start; // a file name: the dialog opens in its folder with the name filled in
}

} // namespace

// An empty function removes the hook, and requests go back to the screen.
void set_test_hook(t_test_hook h) {
    hook() = std::move(h);
}
bool has_test_hook() {
    return static_cast<bool>(hook());
}

// Example: "Text|*.txt;*.log|Images (*.png)|*.png" gives "Text (*.txt *.log);;Images
// (*.png);;全てのファイル (*)". A last description without patterns is dropped, and an empty filter gives
// only the all-files entry.
QString qt_filter(const QString& filter) {
    QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts[i];
        // Descriptions that already show their patterns keep them once.
        if (name.contains(QLatin1Char('(')))
            name = name.left(name.indexOf(QLatin1Char('('))).trimmed();
        out << name + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    out << QString::fromUtf8("全てのファイル (*)");
    return out.join(QStringLiteral(";;"));
}

int message(QWidget* parent, const QString& caption, const QString& text) {
    t_request r = request(request_kind::message, caption, text);
    // The hook's answer is returned as it is; the real box always yields k_ok.
    if (has_test_hook()) return ask(r);
    QMessageBox::information(parent, caption, text);
    return k_ok;
}

int question(QWidget* parent, const QString& caption, const QString& text) {
    t_request r = request(request_kind::question, caption, text);
    if (has_test_hook()) return ask(r);
    // Any answer but Yes, including closing the box, is k_cancel.
    return QMessageBox::question(parent, caption, text, QMessageBox::Yes | QMessageBox::No) ==
                   QMessageBox::Yes
               ? k_ok
               : k_cancel;
}

int input_string(QWidget* parent, const QString& caption, const QString& prompt, QString& value) {
    t_request r = request(request_kind::input, caption, prompt, value);
    if (has_test_hook()) {
        int a = ask(r);
        // On cancel the caller's text is left untouched.
        if (a == k_ok) value = r.value;
        return a;
    }
    bool ok = false;
    QString v = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    if (!ok) return k_cancel;
    value = v;
    return k_ok;
}

int choose_open_files(QWidget* parent, const QString& filter, const QString& extension,
                      const QString& start, bool multi, QStringList& files) {
    t_request r = request(request_kind::open_files, QString(), filter, start);
    r.multi = multi;
    if (has_test_hook()) {
        int a = ask(r);
        if (a == k_ok) files = r.files;
        // An accepted but empty file list still counts as k_cancel.
        return a == k_ok && !files.isEmpty() ? k_ok : k_cancel;
    }
    QFileDialog d(parent, QString(), start_folder(start), qt_filter(filter));
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(multi ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!extension.isEmpty()) d.setDefaultSuffix(extension);
    // A start that is not an existing folder, even a path that does not exist, is preselected so
    // its name is filled in.
    if (!start.isEmpty() && !QFileInfo(start).isDir()) d.selectFile(start);
    // files is written only when at least one name was chosen.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return k_cancel;
    files = d.selectedFiles();
    return k_ok;
}

int choose_save_file(QWidget* parent, const QString& filter, const QString& extension,
                     const QString& start, QString& file) {
    t_request r = request(request_kind::save_file, QString(), filter, start);
    if (has_test_hook()) {
        int a = ask(r);
        // Only the first of the hook's files is used.
        if (a == k_ok && !r.files.isEmpty()) file = r.files.front();
        return a == k_ok && !r.files.isEmpty() ? k_ok : k_cancel;
    }
    QFileDialog d(parent, QString(), start_folder(start), qt_filter(filter));
    d.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user name a file that does not exist yet.
    d.setFileMode(QFileDialog::AnyFile);
    if (!extension.isEmpty()) d.setDefaultSuffix(extension);
    if (!start.isEmpty() && !QFileInfo(start).isDir()) d.selectFile(start);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return k_cancel;
    file = d.selectedFiles().front();
    return k_ok;
}

int choose_folder(QWidget* parent, const QString& caption, const QString& start, QString& folder) {
    t_request r = request(request_kind::folder, caption, QString(), start);
    if (has_test_hook()) {
        int a = ask(r);
        if (a == k_ok) folder = r.value;
        return a;
    }
    QString f = QFileDialog::getExistingDirectory(parent, caption, start_folder(start));
    // An empty result means the user cancelled.
    if (f.isEmpty()) return k_cancel;
    folder = f;
    return k_ok;
}

int choose_font(QWidget* parent, QFont& font) {
    t_request r = request(request_kind::font);
    r.font = font;
    if (has_test_hook()) {
        int a = ask(r);
        if (a == k_ok) font = r.font;
        return a;
    }
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, font, parent);
    if (!ok) return k_cancel;
    font = f;
    return k_ok;
}

int choose_color(QWidget* parent, QColor& color) {
    t_request r = request(request_kind::color);
    r.color = color;
    if (has_test_hook()) {
        int a = ask(r);
        if (a == k_ok) color = r.color;
        return a;
    }
    QColor c = QColorDialog::getColor(color, parent);
    // The color dialog returns an invalid color on cancel.
    if (!c.isValid()) return k_cancel;
    color = c;
    return k_ok;
}

// Example: cursor (50, 900), work area 1920x1080 at 0,0, window 400x300: start (-50, 800); 800+300
// passes bottom 1079 so y becomes 779; x is raised to 0; the window moves to (0, 779).
void place_near_cursor(QWidget& window) {
    QPoint at = QCursor::pos() - QPoint(100, 100);
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect area = screen->availableGeometry();
        // The frame size is used when valid and non-empty, else the size hint.
        QSize size = window.frameSize().isValid() && !window.frameSize().isEmpty()
                         ? window.frameSize()
                         : window.sizeHint();
        if (at.x() + size.width() > area.right()) at.setX(area.right() - size.width());
        if (at.y() + size.height() > area.bottom()) at.setY(area.bottom() - size.height());
        if (at.x() < area.left()) at.setX(area.left());
        if (at.y() < area.top()) at.setY(area.top());
    }
    // These bounds also apply when no screen was found at all.
    if (at.x() < 0) at.setX(0);
    if (at.y() < 0) at.setY(0);
    window.move(at);
}

int run_modal(QDialog& dialog) {
    // Placed before the hook check, so tested dialogs take the same position.
    place_near_cursor(dialog);
    if (has_test_hook()) {
        t_request r = request(request_kind::dialog, dialog.windowTitle());
        // The hook gets the dialog so a test can set its controls before answering; accept or
        // reject then sets the dialog's result to match.
        r.dialog = &dialog;
        int a = ask(r);
        if (a == k_ok)
            dialog.accept();
        else
            dialog.reject();
        // Any answer other than k_ok becomes k_cancel.
        return a == k_ok ? k_ok : k_cancel;
    }
    return dialog.exec() == QDialog::Accepted ? k_ok : k_cancel;
}

} // namespace ui
