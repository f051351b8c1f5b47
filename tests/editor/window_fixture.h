// The editor window on a temporary folder: the main controller the window
// inherits its folders from, the engine's TEMP folder, and the dialog hook
// through which a test answers every question and dialog.
#pragma once

#include "editor/TWVantrel2.h"
#include "editor/c_Vantrel2.h"
#include "editor/c_textbox.h"
#include "frame/c_formctrl.h"
#include "platform/ui/ui_dialogs.h"
#include "support/temp_dir.h"

#include <QString>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Failures show Qt texts readably.
inline void PrintTo(const QString& text, std::ostream* os) {
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    *os << '"' << shown.toStdString() << '"';
}

namespace edtest {

// A request as it arrived at the hook.
struct t_seen {
    ui::request_kind kind;
    QString caption;
    QString text;
};

class editor_window : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a new window on the file (empty: a new text); the test fails
    // when opening fails.
    c_Vantrel2& open(const std::string& file = std::string());
    // Closes the window as the user does (the close event).
    void close_window();

    // The text box as system text with LF line ends, and as Qt text.
    std::string shown() const { return ed->shown_text(); }
    QString text() const;
    // A new text; each LF becomes the text's line end (CR LF by default).
    void set_text(const QString& text);

    // The text box counts bytes of the stored text (a CR LF is two); tests
    // state positions as on the screen, where a line end counts one.
    int screen_position(std::size_t byte_offset) const;
    std::size_t byte_offset(int screen_position) const;
    // Caret and selection in screen positions.
    int caret_position() const;
    int selection_start() const;
    int selection_end() const;
    void set_caret(int position);
    void select(int start, int end);
    // The selection as screen text (LF line ends).
    QString selected() const;
    // The third status pane (results of actions).
    QString status() const;
    // Files left in the engine's temporary folder.
    std::vector<std::string> temp_files() const;

    // Answers every request; unset, everything is cancelled.
    std::function<int(ui::t_request&)> answer;
    std::vector<t_seen> seen;

    testsupport::temp_dir dir;
    testsupport::temp_dir temp;
    c_formctrl main;
    std::unique_ptr<TWVantrel2> form;
    c_Vantrel2* ed = nullptr;

  private:
    std::string old_temp_;
    bool had_temp_ = false;
};

// The dialog of a request as its class, or null.
template <class D> D* dialog_as(const ui::t_request& r) {
    return r.kind == ui::request_kind::dialog ? dynamic_cast<D*>(r.dialog) : nullptr;
}

} // namespace edtest
