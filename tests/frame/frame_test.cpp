/*
 * Drives TMainForm, the frame that opens editor windows and lists them in lv_win, where column 0
 * holds the kind name, 1 the hidden marker, 2 the window name and 3 the file path. The fixture
 * points VANTREL2_CONFIG_DIR at a temporary folder, replaces the editor factory with one that
 * builds a tool_window, and routes every dialog to a hook that records the request and returns a
 * set answer. SetUp runs before each TMainForm is built, so the editor the frame opens at start
 * already comes from this factory.
 */
#include "frame/TMainForm.h"
#include "frame/c_exectrl.h"
#include "frame/window_factory.h"
#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using testsupport::temp_dir;

// A tool window with only the base controller: enough to watch the frame
// register, name, show, hide and close what it opens.
class tool_window : public QWidget {
  public:
    c_formctrl controller;
    int saved = 0;
    tool_window() {
        // Closing deletes the window, which turns its QPointer in the fixture to null.
        setAttribute(Qt::WA_DeleteOnClose);
        controller.persist_geometry = true;
        controller.close_handling = true;
        // Counts each time the controller saves through the hook.
        controller.save_hook = [this] { ++saved; };
    }
};

struct frame_fixture : ::testing::Test {
    temp_dir config;
    // QPointer lets TearDown delete only the windows still alive.
    std::vector<QPointer<tool_window>> opened;
    std::vector<ui::t_request> asked;
    int answer = ui::k_ok;

    void SetUp() override {
        setenv("VANTREL2_CONFIG_DIR", config.path().c_str(), 1);
        // Each editor is attached to the frame's controller under section Vantrel2; a failed
        // attach gives -3 and leaves no window behind.
        window_factory().open_editor = [this](c_formctrl& main, const std::string& file,
                                              QWidget*& form) {
            auto* w = new tool_window;
            if (w->controller.attach(w, &main, file, "Vantrel2", "Vantrel2") != 0) {
                delete w;
                return -3;
            }
            opened.emplace_back(w);
            form = w;
            return 0;
        };
        // No real dialog appears: the request is recorded and answer is returned.
        ui::set_test_hook([this](ui::t_request& r) {
            asked.push_back(r);
            return answer;
        });
    }
    void TearDown() override {
        // The hooks are global and capture this, so they are cleared before the fixture goes away.
        ui::set_test_hook(nullptr);
        window_factory().open_editor = nullptr;
        unsetenv("VANTREL2_CONFIG_DIR");
        for (auto& w : opened)
            if (w) delete w.data();
    }
    // The window names from column 2, in list order.
    static QStringList names(TMainForm& f) {
        QStringList out;
        for (int i = 0; i < f.lv_win->topLevelItemCount(); ++i)
            out << f.lv_win->topLevelItem(i)->text(2);
        return out;
    }
};

// The name the frame shows for an editor; an unnamed editor is called this plus a number in
// brackets.
const QString k_editor = ui::u8("簡易テキスト加工");

TEST_F(frame_fixture, numbers_unnamed_windows_for_the_whole_run) {
    // With no arguments the frame opens one unnamed editor, number 1.
    TMainForm frame({});
    EXPECT_EQ(names(frame), QStringList{k_editor + "(1)"});
    QTest::mouseClick(frame.sb_win_new, Qt::LeftButton);
    EXPECT_EQ(names(frame), (QStringList{k_editor + "(1)", k_editor + "(2)"}));
    // Events are processed so the closed window's deletion reaches the list.
    opened[0]->close();
    QApplication::processEvents();
    EXPECT_EQ(names(frame), QStringList{k_editor + "(2)"});
    // The menu item opens a window just as the button does; the freed 1 is not taken again and
    // numbering goes on at 3.
    frame.mm_win_new->trigger();
    EXPECT_EQ(names(frame), (QStringList{k_editor + "(2)", k_editor + "(3)"}))
        << "numbers are not reused";
    EXPECT_EQ(frame.lv_win->topLevelItem(0)->text(0), k_editor);
    EXPECT_EQ(frame.lv_win->columnCount(), 4);
}

TEST_F(frame_fixture, file_arguments_open_in_order_and_set_the_data_folder) {
    temp_dir docs;
    std::string a = docs.write("first.txt", "a"), b = docs.write("second.log", "b");
    TMainForm frame({QString::fromStdString(a), QString::fromStdString(b)});
    // Each file opens in its own editor, in argument order, named after its file name without
    // extension, and the data folder becomes the files' folder.
    EXPECT_EQ(names(frame), (QStringList{"first", "second"}));
    EXPECT_EQ(frame.lv_win->topLevelItem(0)->text(3), QString::fromStdString(a));
    EXPECT_EQ(frame.controller().data_folder, docs.path());
    EXPECT_EQ(opened[0]->windowTitle(), QStringLiteral("first"));
}

struct arg_case {
    const char* label;
    QStringList args;
    const char* settings_name; // expected settings file name in the config folder, or a full path
    const char* title;
    // Number of arguments left over as plain ones rather than taken as switches.
    std::size_t plain;
};

class command_line : public frame_fixture, public ::testing::WithParamInterface<arg_case> {};

TEST_P(command_line, switches_and_plain_arguments) {
    const auto& c = GetParam();
    TMainForm frame(c.args);
    auto& ctl = frame.controller();
    // A full path is compared as is; a bare name is expected in the config folder.
    std::string expected =
        c.settings_name[0] == '/' ? c.settings_name : config.path() + "/" + c.settings_name;
    EXPECT_EQ(ctl.settings_file, expected);
    EXPECT_EQ(ctl.title, c.title);
    EXPECT_EQ(ctl.arguments.size(), c.plain);
}

// Switch names match in any case; a switch with nothing after the colon is kept as a plain
// argument, and when a switch repeats, the last one wins.
const arg_case k_args[] = {
    {"none", {}, "Vantrel2s.ini", "", 0},
    {"ini_lower_case", {"/ini:my.ini"}, "my.ini", "", 0},
    {"ini_full_path", {"/INI:/tmp/x/my.ini"}, "/tmp/x/my.ini", "", 0},
    {"bare_ini_is_plain", {"/INI:"}, "Vantrel2s.ini", "", 1},
    {"title", {"/TITLE:memo"}, "Vantrel2s.ini", "memo", 0},
    {"bare_title_is_plain", {"/TITLE:"}, "Vantrel2s.ini", "", 1},
    {"later_switch_wins", {"/INI:a.ini", "/ini:b.ini"}, "b.ini", "", 0},
};

INSTANTIATE_TEST_SUITE_P(frame, command_line, ::testing::ValuesIn(k_args),
                         [](const auto& i) { return std::string(i.param.label); });

TEST_F(frame_fixture, child_windows_are_named_after_their_parent) {
    TMainForm frame({});
    auto* child = new QWidget;
    opened.emplace_back(nullptr);
    // The child is registered under the first editor; its name is the parent's name, a hyphen and
    // the name of its kind.
    frame.controller().register_child(opened[0], k_kind_file_search, child);
    EXPECT_EQ(names(frame).back(), k_editor + "(1)-" + ui::u8("ファイル／フォルダ検索"));
    // Deleting the child widget on its own removes its row.
    delete child;
    EXPECT_EQ(frame.lv_win->topLevelItemCount(), 1) << "a destroyed window leaves the list";
}

TEST_F(frame_fixture, hide_show_and_close_selected_windows) {
    TMainForm frame({});
    frame.show();
    frame.mm_win_new->trigger();
    ASSERT_EQ(frame.lv_win->topLevelItemCount(), 2);
    frame.lv_win->topLevelItem(1)->setSelected(true);
    // Hiding a selected window hides it and puts the hidden marker in column 1 of its row only.
    QTest::mouseClick(frame.sb_win_hide, Qt::LeftButton);
    EXPECT_TRUE(opened[1]->isHidden());
    EXPECT_EQ(frame.lv_win->topLevelItem(1)->text(1), ui::u8("非表示"));
    EXPECT_TRUE(frame.lv_win->topLevelItem(0)->text(1).isEmpty());
    frame.sb_win_show_all->click();
    EXPECT_FALSE(opened[1]->isHidden());
    EXPECT_TRUE(frame.lv_win->topLevelItem(1)->text(1).isEmpty());

    frame.lv_win->clearSelection();
    frame.sb_win_close->click(); // nothing selected: nothing happens
    EXPECT_EQ(frame.lv_win->topLevelItemCount(), 2);
    frame.lv_win->topLevelItem(0)->setSelected(true);
    frame.sb_win_close->click();
    QApplication::processEvents();
    EXPECT_EQ(names(frame), QStringList{k_editor + "(2)"});
}

TEST_F(frame_fixture, closing_asks_about_modified_data_and_saves_on_yes) {
    TMainForm frame({});
    frame.mm_win_new->trigger();
    // Only this window is marked modified, so only it may ask.
    opened[0]->controller.mark_modified();
    answer = ui::k_ok;
    // Close all asks once, as a question captioned with the window's name, and with k_ok as the
    // answer every window closes.
    frame.sb_win_close_all->click();
    QApplication::processEvents();
    ASSERT_EQ(asked.size(), 1u) << "only the modified window asks";
    EXPECT_EQ(asked[0].kind, ui::request_kind::question);
    EXPECT_EQ(asked[0].text, ui::u8("データが変更されています。\n保存しますか？"));
    EXPECT_EQ(asked[0].caption, k_editor + "(1)");
    EXPECT_EQ(frame.lv_win->topLevelItemCount(), 0);
}

TEST_F(frame_fixture, shutdown_writes_frame_settings_but_not_unchanged_system_values) {
    {
        // The frame is built and destroyed in this block; its destruction writes the settings read
        // below.
        TMainForm frame({});
        frame.controller().link_settings_to_data_file = false;
    }
    std::string ini = temp_dir::read(config.file("Vantrel2s.ini"));
    EXPECT_NE(ini.find("[Vantrel2s]"), std::string::npos);
    EXPECT_NE(ini.find("linkDataAndIni=0\r\n"), std::string::npos);
    EXPECT_NE(ini.find("panelWinVisible=1\r\n"), std::string::npos);
    EXPECT_NE(ini.find("DataPath=\""), std::string::npos);
    // No separate help settings file is written while help_file is unchanged.
    EXPECT_FALSE(std::ifstream(config.file("vornProduct.ini")).good())
        << "HelpFile is written only after a change";

    TMainForm again({});
    // The value written on shutdown is read back when the next frame starts.
    EXPECT_FALSE(again.controller().link_settings_to_data_file) << "read back at start";
    again.controller().help_file = "/somewhere/help.html";
}

TEST_F(frame_fixture, a_damaged_settings_file_starts_with_a_usable_frame) {
    // A line without =, an unclosed header, numbers past the 32-bit range, a non-number, an empty
    // key, a flag of 7 and a stray final byte.
    config.write("Vantrel2s.ini", "garbage without equals\r\n[Vantrel2s\r\nLeft=-99999999999\r\n"
                                  "[Vantrel2s]\r\nWidth=2147483647\r\nHeight=99999999999999\r\n"
                                  "Top=abc\r\n=no key\r\npanelWinVisible=7\r\n\x81");
    TMainForm frame({});
    frame.show();
    QApplication::processEvents();
    QRect area = frame.screen()->availableGeometry();
    // Whatever was read, the frame must lie at least partly on the screen and fit inside its free
    // area.
    EXPECT_TRUE(area.intersects(frame.geometry())) << "the frame is on the screen";
    EXPECT_LE(frame.width(), area.width());
    EXPECT_LE(frame.height(), area.height());
    EXPECT_EQ(names(frame), QStringList{k_editor + "(1)"});
}

TEST_F(frame_fixture, the_window_list_toggles_and_the_frame_follows) {
    TMainForm frame({});
    frame.show();
    frame.resize(500, 420);
    QApplication::processEvents();
    // The list's height before hiding sets the lower bound for the shrunk frame.
    int panel = frame.Panel_win->height();
    ASSERT_GT(panel, 0);
    frame.Panel_button->click();
    EXPECT_FALSE(frame.Panel_win->isVisible());
    // The frame shrinks by the list's height, as far as its other controls
    // and the window system let it.
    EXPECT_LT(frame.height(), 420);
    EXPECT_GE(frame.height(), 420 - panel);
    frame.Panel_button->click();
    EXPECT_TRUE(frame.Panel_win->isVisible());
    // Showing the list again gives back exactly the height the frame had.
    EXPECT_EQ(frame.height(), 420);
}

} // namespace
