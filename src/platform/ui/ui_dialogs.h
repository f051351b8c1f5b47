// Modal dialogs and message boxes for the controllers. Every call returns 1
// when the user confirmed (OK, Yes) and 2 otherwise, and goes through one
// place so that tests can answer it (set_test_hook).
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

namespace ui {

inline constexpr int k_ok = 1;
inline constexpr int k_cancel = 2;

enum class request_kind {
    message,    // information box with OK
    question,   // Yes / No
    input,      // one line of text: value
    open_files, // files: one or several
    save_file,  // files: one
    folder,     // value: the folder
    font,       // font
    color,      // color
    dialog,     // a dialog of ours: the test may set its controls, then answer
};

struct t_request {
    request_kind kind = request_kind::message;
    QString caption;
    QString text;       // message, prompt, or the dialog's filter
    QString value;      // in/out: input text, folder, start place
    QStringList files;  // out: chosen files
    bool multi = false; // several files allowed
    QFont font;         // in/out
    QColor color;       // in/out
    QDialog* dialog = nullptr;
};

// While set, requests go to the hook instead of the screen; it fills the
// request's out fields and returns 1 or 2.
using t_test_hook = std::function<int(t_request&)>;
void set_test_hook(t_test_hook hook);
bool has_test_hook();

int message(QWidget* parent, const QString& caption, const QString& text);
int question(QWidget* parent, const QString& caption, const QString& text);
int input_string(QWidget* parent, const QString& caption, const QString& prompt, QString& value);
// filter in the form "description|*.a;*.b|description|*.c"; "全てのファイル
// (*.*)|*.*" is always added. start: an existing folder (start there), a
// file path (its folder, with its name filled in), or empty (the current
// folder). The process's current folder never changes.
int choose_open_files(QWidget* parent, const QString& filter, const QString& extension,
                      const QString& start, bool multi, QStringList& files);
int choose_save_file(QWidget* parent, const QString& filter, const QString& extension,
                     const QString& start, QString& file);
int choose_folder(QWidget* parent, const QString& caption, const QString& start, QString& folder);
int choose_font(QWidget* parent, QFont& font);
int choose_color(QWidget* parent, QColor& color);

// Runs one of our dialogs modally, placed near the mouse (left = cursor x -
// 100, top = cursor y - 100, kept inside the screen's work area, never below
// 0): 1 accepted, 2 rejected.
int run_modal(QDialog& dialog);
void place_near_cursor(QWidget& window);

// The Qt form of a filter of the form above.
QString qt_filter(const QString& filter);

} // namespace ui
