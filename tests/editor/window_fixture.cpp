#include "window_fixture.h"

#include "platform/ui/ui_text.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <cstdlib>
#include <filesystem>

namespace edtest {

void editor_window::SetUp() {
    ASSERT_FALSE(dir.path().empty());
    ASSERT_FALSE(temp.path().empty());
    main.installation_folder = dir.path();
    main.settings_folder = dir.path();
    main.data_folder = dir.path();
    // One settings file for the window kind, whatever file is open.
    main.link_settings_to_data_file = false;
    if (const char* t = std::getenv("TEMP")) {
        had_temp_ = true;
        old_temp_ = t;
    }
    setenv("TEMP", temp.path().c_str(), 1);
    ui::set_test_hook([this](ui::t_request& r) {
        seen.push_back(t_seen{r.kind, r.caption, r.text});
        return answer ? answer(r) : ui::k_cancel;
    });
}

void editor_window::TearDown() {
    form.reset();
    ui::set_test_hook(nullptr);
    if (had_temp_)
        setenv("TEMP", old_temp_.c_str(), 1);
    else
        unsetenv("TEMP");
}

c_Vantrel2& editor_window::open(const std::string& file) {
    form = std::make_unique<TWVantrel2>();
    const int r = form->open(main, file);
    EXPECT_EQ(r, 0);
    form->resize(600, 400);
    form->show();
    QApplication::processEvents();
    ed = form->controller();
    return *ed;
}

void editor_window::close_window() {
    form->close();
    QApplication::processEvents();
}

QString editor_window::text() const {
    return form->Editer->toPlainText();
}

void editor_window::set_text(const QString& t) {
    form->Editer->setPlainText(t);
}

QString editor_window::status() const {
    return form->status_panes[2]->text();
}

std::vector<std::string> editor_window::temp_files() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(temp.path()))
        out.push_back(e.path().filename().string());
    return out;
}

} // namespace edtest
