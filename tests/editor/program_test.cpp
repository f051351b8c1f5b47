// The desktop program as it starts: the main frame with the real editor
// windows of the window factory.
#include "editor/TWVantrel2.h"
#include "editor/c_Vantrel2.h"
#include "editor/c_textbox.h"
#include "editor/editor_factory.h"
#include "frame/TMainForm.h"
#include "frame/c_exectrl.h"
#include "frame/window_factory.h"
#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using testsupport::temp_dir;

// Settings go to a temporary folder through VANTREL2_CONFIG_DIR. The real editor windows are
// registered, and every dialog is answered Cancel so none blocks a test.
struct program : testing::Test {
    temp_dir config, docs;
    void SetUp() override {
        setenv("VANTREL2_CONFIG_DIR", config.path().c_str(), 1);
        editor::register_windows(window_factory());
        ui::set_test_hook([](ui::t_request&) { return ui::k_cancel; });
    }
    // Teardown removes the hook, the factory entry and the variable, so later tests do not open
    // editor windows.
    void TearDown() override {
        ui::set_test_hook(nullptr);
        window_factory().open_editor = nullptr;
        unsetenv("VANTREL2_CONFIG_DIR");
    }
    // The result holds the visible top-level editor windows; hidden ones are left out.
    static std::vector<TWVantrel2*> editors() {
        std::vector<TWVantrel2*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = dynamic_cast<TWVantrel2*>(w); e && e->isVisible()) out.push_back(e);
        return out;
    }
};

// With no arguments, the frame opens one empty editor, and its list row and title carry the number
// 1.
TEST_F(program, starts_with_one_empty_editor_window) {
    {
        TMainForm frame({});
        frame.show();
        QApplication::processEvents();
        ASSERT_EQ(frame.lv_win->topLevelItemCount(), 1);
        EXPECT_EQ(frame.lv_win->topLevelItem(0)->text(2), ui::u8("簡易テキスト加工(1)"));
        auto open = editors();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_EQ(open[0]->windowTitle(), ui::u8("簡易テキスト加工(1)"));
        EXPECT_TRUE(open[0]->Editer->plain_text().isEmpty());
    }
    // Windows scheduled for deletion are freed only when the DeferredDelete events are sent.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editors().empty()) << "the frame takes its windows with it";
}

TEST_F(program, opens_each_file_argument_in_its_own_editor_in_order) {
    std::string a = docs.write("memo one.txt", "\x8a\xbf\x8e\x9a\r\n"); // 漢字, a name with a space
    std::string b = docs.write("\xe6\x97\xa5\xe8\xa8\x98.txt", "second\n"); // 日記.txt
    // The list rows follow argument order and show the file names without their extension.
    TMainForm frame({QString::fromUtf8(a.c_str()), QString::fromUtf8(b.c_str())});
    frame.show();
    QApplication::processEvents();
    ASSERT_EQ(frame.lv_win->topLevelItemCount(), 2);
    EXPECT_EQ(frame.lv_win->topLevelItem(0)->text(2), QStringLiteral("memo one"));
    EXPECT_EQ(frame.lv_win->topLevelItem(1)->text(2), ui::u8("日記"));
    auto open = editors();
    ASSERT_EQ(open.size(), 2u);
    QStringList texts;
    for (auto* e : open)
        texts << e->Editer->plain_text();
    QStringList expected{ui::u8("漢字\n"), QStringLiteral("second\n")};
    // Both lists are sorted because the order of top-level widgets is not fixed.
    texts.sort();
    expected.sort();
    EXPECT_EQ(texts, expected);
    // The data folder becomes the folder of the opened files.
    EXPECT_EQ(frame.controller().data_folder, docs.path());
    frame.close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editors().empty()) << "closing the frame closes its windows";
}

} // namespace
