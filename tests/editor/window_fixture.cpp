/*
 * Implements the editor_window fixture. SetUp points every folder of the main controller at one
 * temporary folder, redirects TEMP to a second one, and installs a hook that records each dialog
 * request before handing it to the test's answer function; TearDown undoes these steps. open
 * builds a fresh window over main and caches its controller in ed, so the text, caret and
 * selection helpers, which all go through form, need open to have been called. The caret and
 * selection helpers translate between the text box's byte offsets and screen positions.
 */
#include "window_fixture.h"

#include "platform/ui/ui_text.h"

#include <QApplication>
#include <QLabel>
#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace edtest {

void editor_window::SetUp() {
    // ASSERT in SetUp ends the test before any folder or environment variable is changed if a
    // temporary folder could not be made.
    ASSERT_FALSE(dir.path().empty());
    ASSERT_FALSE(temp.path().empty());
    main.installation_folder = dir.path();
    main.settings_folder = dir.path();
    main.data_folder = dir.path();
    // One settings file for the window kind, whatever file is open.
    main.link_settings_to_data_file = false;
    // Records whether TEMP existed, so TearDown can restore the old value or remove the variable
    // that was added.
    if (const char* t = std::getenv("TEMP")) {
        had_temp_ = true;
        old_temp_ = t;
    }
    setenv("TEMP", temp.path().c_str(), 1);
    // Every request is logged in seen before it is answered; with no answer set, the hook returns
    // k_cancel.
    ui::set_test_hook([this](ui::t_request& r) {
        seen.push_back(t_seen{r.kind, r.caption, r.text});
        return answer ? answer(r) : ui::k_cancel;
    });
}

void editor_window::TearDown() {
    // The window is destroyed while the hook is still installed, so requests raised during its
    // destruction are still recorded.
    form.reset();
    ui::set_test_hook(nullptr);
    if (had_temp_)
        setenv("TEMP", old_temp_.c_str(), 1);
    else
        unsetenv("TEMP");
}

// Each call replaces any window from an earlier call. A failed open is reported, but the window is
// still shown and ed is still set.
c_Vantrel2& editor_window::open(const std::string& file) {
    form = std::make_unique<TWVantrel2>();
    const int r = form->open(main, file);
    EXPECT_EQ(r, 0);
    form->resize(600, 400);
    form->show();
    // Lets Qt handle the pending show and resize events before the test starts acting on the
    // window.
    QApplication::processEvents();
    // ed points into the window, so it is valid only until form is reset or replaced.
    ed = form->controller();
    return *ed;
}

void editor_window::close_window() {
    form->close();
    QApplication::processEvents();
}

QString editor_window::text() const {
    return form->Editer->plain_text();
}

void editor_window::set_text(const QString& t) {
    form->Editer->set_plain_text(t);
}

int editor_window::screen_position(std::size_t byte_offset) const {
    const std::string& bytes = form->Editer->bytes();
    // The byte prefix is converted to Qt text and its length is taken, so a CR LF counts once: in
    // "a\r\nb", offset 3 gives 2.
    return static_cast<int>(ui::to_qt_lines(std::string_view(bytes).substr(0, byte_offset)).size());
}

std::size_t editor_window::byte_offset(int position) const {
    // The last offset whose prefix is no longer than position on the
    // screen: past a whole character or line end, never inside one.
    std::size_t low = 0;
    std::size_t high = form->Editer->bytes().size();
    while (low < high) {
        // The middle rounds up so that low = middle always moves forward and the loop ends. The
        // search relies on screen_position never decreasing as the offset grows. In "a\r\nb",
        // position 2 gives offset 3, just past the line end.
        const std::size_t middle = low + (high - low + 1) / 2;
        if (screen_position(middle) <= position)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

int editor_window::caret_position() const {
    return screen_position(form->Editer->caret());
}

int editor_window::selection_start() const {
    return screen_position(form->Editer->selection_start());
}

int editor_window::selection_end() const {
    return screen_position(form->Editer->selection_end());
}

void editor_window::set_caret(int position) {
    form->Editer->set_caret(byte_offset(position));
}

void editor_window::select(int start, int end) {
    form->Editer->set_selection(byte_offset(start), byte_offset(end));
}

QString editor_window::selected() const {
    return form->Editer->selected_text();
}

QString editor_window::status() const {
    // Index 2 is the third pane, so status_panes needs at least three entries.
    return form->status_panes[2]->text();
}

std::vector<std::string> editor_window::temp_files() const {
    std::vector<std::string> out;
    // Lists only the folder's direct entries, by file name alone and in no guaranteed order.
    for (const auto& e : std::filesystem::directory_iterator(temp.path()))
        out.push_back(e.path().filename().string());
    return out;
}

} // namespace edtest
