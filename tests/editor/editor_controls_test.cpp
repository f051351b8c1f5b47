// Scrolling, automatic scrolling, font, colours, wrapping, read-only, the
// edit commands, menus and shortcuts of the editor window, and the number
// edit with its up-down control.
#include "editor/c_numedit.h"
#include "editor/c_updown.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_text.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

using edtest::editor_window;

// Each test starts with wrapping off, 300 short lines, and the view at 50. The asserts make sure
// there is room to move both ways, so no tested scroll is clamped.
class scrolled_editor : public editor_window {
  protected:
    void SetUp() override {
        editor_window::SetUp();
        open();
        // Long lines do not wrap, so one line is one scroll step.
        form->tb_wordwrap->click();
        QString many;
        for (int i = 0; i < 300; ++i)
            many += QStringLiteral("line %1\n").arg(i);
        set_text(many);
        // Letting events run lays out the text, so the scroll bar's maximum and page step are set
        // before they are checked.
        QApplication::processEvents();
        bar = form->Editer->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 100);
        ASSERT_GT(bar->pageStep(), 2);
        bar->setValue(50);
    }
    QScrollBar* bar = nullptr;
};

// button is a member pointer into the form, so one test body can click any of its scroll buttons.
struct scroll_row {
    const char* name;
    QToolButton* TWVantrel2::*button;
    // The expected position from 50, given the page step and the maximum.
    std::function<int(int page, int maximum)> expected;
    // The text box pages by whole visible lines, which may differ from the
    // page step by the partly visible last line.
    int slack;
};

// Failures name the row.
void PrintTo(const scroll_row& row, std::ostream* os) {
    *os << row.name;
}

class scroll_buttons : public scrolled_editor, public testing::WithParamInterface<scroll_row> {};

// Clicks the row's button and compares the result with the expected position from 50. Page down,
// for example, expects 50 plus the page step, give or take one.
TEST_P(scroll_buttons, move_the_view) {
    (form.get()->*GetParam().button)->click();
    EXPECT_NEAR(bar->value(), GetParam().expected(bar->pageStep(), bar->maximum()),
                GetParam().slack);
}

// Top and bottom must land exactly on 0 and on the maximum, with no slack.
INSTANTIATE_TEST_SUITE_P(
    buttons, scroll_buttons,
    testing::Values(
        scroll_row{"top", &TWVantrel2::sb_top, [](int, int) { return 0; }, 0},
        scroll_row{"bottom", &TWVantrel2::sb_bottom, [](int, int m) { return m; }, 0},
        scroll_row{"up", &TWVantrel2::sb_up, [](int, int) { return 49; }, 0},
        scroll_row{"down", &TWVantrel2::sb_down, [](int, int) { return 51; }, 0},
        scroll_row{"page_up", &TWVantrel2::sb_page_up, [](int p, int) { return 50 - p; }, 1},
        scroll_row{"page_down", &TWVantrel2::sb_page_down, [](int p, int) { return 50 + p; }, 1},
        // ud_some_line starts at 3.
        scroll_row{"some_up", &TWVantrel2::sb_some_line_up, [](int, int) { return 47; }, 0},
        scroll_row{"some_down", &TWVantrel2::sb_some_line_down, [](int, int) { return 53; }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Half a page is the viewport height divided by the font's pixel size, then halved, in whole
// numbers: a 300-pixel viewport with a 12-pixel font gives 25 lines, then 12. One click down and
// two up go from 50 to 50 plus lines, then to 50 minus lines.
TEST_F(scrolled_editor, half_page_is_half_the_lines_of_the_client_area) {
    const int lines =
        (form->Editer->viewport()->height() / QFontInfo(form->Editer->font()).pixelSize()) / 2;
    ASSERT_GT(lines, 1);
    EXPECT_EQ(ed->half_page_lines(), lines);
    form->sb_half_page_down->click();
    EXPECT_EQ(bar->value(), 50 + lines);
    form->sb_half_page_up->click();
    form->sb_half_page_up->click();
    EXPECT_EQ(bar->value(), 50 - lines);
}

// A client shorter than two lines gives at most one whole line, and halving that in whole numbers
// gives 0 lines to scroll.
TEST_F(scrolled_editor, half_page_in_a_client_shorter_than_two_lines_scrolls_nothing) {
    form->Editer->setFixedHeight(QFontInfo(form->Editer->font()).pixelSize() + 6);
    QApplication::processEvents();
    ASSERT_LT(form->Editer->viewport()->height(), 2 * QFontInfo(form->Editer->font()).pixelSize());
    bar->setValue(50);
    form->sb_half_page_down->click();
    EXPECT_EQ(bar->value(), 50);
}

// From the starting 3, two down clicks reach the minimum 1 and the third changes nothing. With the
// text set to 0, a down then an up leaves the view at 51. With 10, one up goes from 51 to 41.
TEST_F(scrolled_editor, some_lines_follow_the_up_down) {
    form->ud_some_line->down_button()->click();
    form->ud_some_line->down_button()->click();
    form->ud_some_line->down_button()->click(); // stays at the minimum 1
    EXPECT_EQ(form->ed_some_line->text(), QStringLiteral("1"));
    form->sb_some_line_down->click();
    EXPECT_EQ(bar->value(), 51);
    form->ed_some_line->setText(QStringLiteral("0"));
    form->sb_some_line_down->click();
    form->sb_some_line_up->click();
    EXPECT_EQ(bar->value(), 51);
    form->ed_some_line->setText(QStringLiteral("10"));
    form->sb_some_line_up->click();
    EXPECT_EQ(bar->value(), 41);
}

// The interval is the seconds in the edit times 1000. A typed 0 is refused and the interval stays
// 7000. The up button counts the shown 0 as the minimum 1 and steps to 2, which gives 2000.
TEST_F(scrolled_editor, automatic_scrolling) {
    QTimer* timer = form->Timer1;
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(form->cb_timer->currentIndex(), 5);
    EXPECT_EQ(form->ed_timer->text(), QStringLiteral("5"));
    form->ck_timer->click();
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 5000);
    form->ed_timer->setText(QStringLiteral("7"));
    EXPECT_EQ(timer->interval(), 7000);
    form->ed_timer->setText(QStringLiteral("0")); // a tick must take time
    EXPECT_EQ(timer->interval(), 7000);
    form->ud_timer->up_button()->click(); // the 0 shown counts as the minimum 1, then a step
    EXPECT_EQ(timer->interval(), 2000);

    // Each tick runs the chosen scroll once: 5 is some lines down.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(bar->value(), 53);
    form->cb_timer->setCurrentIndex(7);
    QMetaObject::invokeMethod(timer, "timeout");
    const int paged = bar->value();
    EXPECT_NEAR(paged - 53, bar->pageStep(), 1);
    form->cb_timer->setCurrentIndex(3);
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(bar->value(), paged - 1);
    form->ck_timer->click();
    EXPECT_FALSE(timer->isActive());
}

// With wrapping on, the horizontal bar is always off and the vertical bar always on. With wrapping
// off, the horizontal bar is always on.
TEST_F(editor_window, word_wrap_and_read_only_toggle) {
    open();
    c_textbox* text = form->Editer;
    EXPECT_TRUE(form->tb_wordwrap->isChecked());
    EXPECT_TRUE(text->word_wrap());
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    form->tb_wordwrap->click();
    EXPECT_FALSE(form->tb_wordwrap->isChecked());
    EXPECT_FALSE(text->word_wrap());
    EXPECT_EQ(text->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    form->tb_wordwrap->click();
    EXPECT_TRUE(text->word_wrap());

    EXPECT_FALSE(text->is_read_only());
    form->tb_readonly->click();
    EXPECT_TRUE(text->is_read_only());
    EXPECT_TRUE(form->tb_readonly->isChecked());
    // Keys typed while read-only must leave the text empty, and the same keys typed after the
    // toggle is undone go in.
    QTest::keyClicks(text, "typed");
    // this-> is needed because the local text hides the fixture's text().
    EXPECT_EQ(this->text(), QString());
    form->tb_readonly->click();
    QTest::keyClicks(text, "typed");
    EXPECT_EQ(this->text(), QStringLiteral("typed"));
}

// The text box must use a 12-pixel font. If the preferred family named in the code is not
// installed, the one actually used must still support Japanese. Equal advances for 'i' and 'M'
// show fixed pitch.
TEST_F(editor_window, text_box_font_is_an_installed_japanese_fixed_pitch_font) {
    open();
    const QFont font = form->Editer->font();
    EXPECT_EQ(font.pixelSize(), 12);
    const QString family = QFontInfo(font).family();
    if (!QFontDatabase::hasFamily(ui::u8("ＭＳ ゴシック"))) {
        EXPECT_NE(family, ui::u8("ＭＳ ゴシック"));
        EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
            << family.toStdString();
    }
    const QFontMetrics m(font);
    EXPECT_EQ(m.horizontalAdvance(QLatin1Char('i')), m.horizontalAdvance(QLatin1Char('M')));
    // Full-width characters are twice as wide as half-width ones.
    EXPECT_EQ(m.horizontalAdvance(ui::u8("あ")), 2 * m.horizontalAdvance(QLatin1Char('a')));
}

// answer intercepts the dialog request, records the font it was offered, and returns point size
// 20. Without an answer the menu item leaves the font as it is.
TEST_F(editor_window, font_dialog_starts_from_the_text_font) {
    open();
    const QFont before = form->Editer->font();
    QFont offered;
    answer = [&](ui::t_request& r) {
        EXPECT_EQ(r.kind, ui::request_kind::font);
        offered = r.font;
        r.font.setPointSize(20);
        return ui::k_ok;
    };
    form->tb_font->click();
    EXPECT_EQ(offered.family(), before.family());
    EXPECT_EQ(form->Editer->font().pointSize(), 20);
    answer = nullptr;
    form->mm_font->trigger();
    EXPECT_EQ(form->Editer->font().pointSize(), 20);
}

// Colours are kept as 0x00BBGGRR: QColor(1,2,3) is stored as 0x030201, and (200,100,50) as
// 0x3264C8, since 50, 100 and 200 are 0x32, 0x64 and 0xC8. Each button's text shows its chosen
// colour.
TEST_F(editor_window, colour_dialogs_set_text_and_background) {
    open();
    QColor offered;
    answer = [&](ui::t_request& r) {
        offered = r.color;
        r.color = QColor(1, 2, 3);
        return ui::k_ok;
    };
    form->sb_color_fg->click();
    EXPECT_EQ(offered, QColor(Qt::black));
    EXPECT_EQ(ed->foreground(), 0x030201u);
    EXPECT_EQ(form->Editer->palette().color(QPalette::Text), QColor(1, 2, 3));
    EXPECT_EQ(form->sb_color_fg->palette().color(QPalette::ButtonText), QColor(1, 2, 3));
    answer = [&](ui::t_request& r) {
        offered = r.color;
        r.color = QColor(200, 100, 50);
        return ui::k_ok;
    };
    form->sb_color_bg->click();
    EXPECT_EQ(offered, QColor(Qt::white));
    EXPECT_EQ(ed->background(), 0x3264C8u);
    EXPECT_EQ(form->Editer->palette().color(QPalette::Base), QColor(200, 100, 50));
    EXPECT_EQ(form->sb_color_bg->palette().color(QPalette::ButtonText), QColor(200, 100, 50));
    // With no answer the dialog changes nothing, so the background stays as it was.
    answer = nullptr;
    form->sb_color_bg->click();
    EXPECT_EQ(ed->background(), 0x3264C8u);
}

// caret is a character offset into text, and selected is the text that selecting the line should
// give.
struct line_row {
    const char* name;
    const char* text;
    int caret;
    const char* selected;
};

// Failures name the row.
void PrintTo(const line_row& row, std::ostream* os) {
    *os << row.name;
}

class select_line : public editor_window, public testing::WithParamInterface<line_row> {};

// The line is selected with its line end. A last line without an end gives just its text. A caret
// after the final line end selects nothing, as the "ab\n" row with caret 3 shows.
TEST_P(select_line, selects_the_line_with_its_end) {
    open();
    set_text(QString::fromUtf8(GetParam().text));
    set_caret(GetParam().caret);
    form->pp_selline->trigger();
    EXPECT_EQ(selected(), QString::fromUtf8(GetParam().selected));
}

INSTANTIATE_TEST_SUITE_P(lines, select_line,
                         testing::Values(line_row{"middle", "ab\ncd\nef", 4, "cd\n"},
                                         line_row{"first", "ab\ncd", 0, "ab\n"},
                                         line_row{"last_without_end", "ab\ncd", 5, "cd"},
                                         line_row{"empty_line", "ab\n\ncd", 3, "\n"},
                                         line_row{"end_after_final_line_end", "ab\n", 3, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Copy goes through the system clipboard and is read back. Cut empties the text. The popup paste
// and the toolbar paste each insert "hello", and one undo takes back a single paste.
TEST_F(editor_window, edit_commands_use_the_clipboard) {
    open();
    set_text(QStringLiteral("hello"));
    form->tb_selall->click();
    EXPECT_EQ(selected(), QStringLiteral("hello"));
    form->tb_copy->click();
    std::string clip;
    ASSERT_EQ(ui::clipboard_text(clip), 0);
    EXPECT_EQ(clip, "hello");
    form->mm_cut->trigger();
    EXPECT_EQ(text(), QString());
    form->pp_paste->trigger();
    form->tb_paste->click();
    EXPECT_EQ(text(), QStringLiteral("hellohello"));
    form->tb_undo->click();
    EXPECT_EQ(text(), QStringLiteral("hello"));
}

// name must also be the action's object name. caption is UTF-8 with the & mnemonic marker, and
// shortcut is a portable key-sequence string.
struct menu_row {
    const char* name;
    QAction* TWVantrel2::*action;
    const char* caption;
    const char* shortcut;
};

// Failures name the row.
void PrintTo(const menu_row& row, std::ostream* os) {
    *os << row.name;
}

class menu_items : public editor_window, public testing::WithParamInterface<menu_row> {};

// Captions are compared after converting the UTF-8 source text, and shortcuts after parsing the
// row's string into a key sequence.
TEST_P(menu_items, caption_and_shortcut) {
    open();
    QAction* a = form.get()->*GetParam().action;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->objectName(), QString::fromLatin1(GetParam().name));
    EXPECT_EQ(a->text(), ui::u8(GetParam().caption));
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(GetParam().shortcut)));
}

// Menu and popup items may share a key, as replace with Ctrl+R and font with Ctrl+T do. Each row
// checks only its own action.
INSTANTIATE_TEST_SUITE_P(
    actions, menu_items,
    testing::Values(
        menu_row{"mm_open", &TWVantrel2::mm_open, "開く(&O)...", "Ctrl+O"},
        menu_row{"mm_save", &TWVantrel2::mm_save, "上書き保存(&S)", "Ctrl+S"},
        menu_row{"mm_save_as", &TWVantrel2::mm_save_as, "名前をつけて保存(&A)...", "Ctrl+Shift+S"},
        menu_row{"mm_close", &TWVantrel2::mm_close, "終了(&W)", "Ctrl+W"},
        menu_row{"mm_undo", &TWVantrel2::mm_undo, "元に戻す(&U)", "Ctrl+Z"},
        menu_row{"mm_selall", &TWVantrel2::mm_selall, "全て選択(&A)", "Ctrl+A"},
        menu_row{"mm_paste", &TWVantrel2::mm_paste, "貼り付け(&V)", "Ctrl+V"},
        menu_row{"mm_find", &TWVantrel2::mm_find, "検索(&F)...", "Ctrl+F"},
        menu_row{"mm_find_next", &TWVantrel2::mm_find_next, "次を検索(&N)", "Ctrl+G"},
        menu_row{"mm_find_before", &TWVantrel2::mm_find_before, "前に検索(&B)", "Ctrl+K"},
        menu_row{"mm_replace", &TWVantrel2::mm_replace, "置換(&R)...", "Ctrl+R"},
        menu_row{"mm_font", &TWVantrel2::mm_font, "フォント(&F)", "Ctrl+T"},
        menu_row{"mm_property", &TWVantrel2::mm_property, "プロパティ(&I)", "Ctrl+I"},
        menu_row{"mm_show_parent", &TWVantrel2::mm_show_parent, "親ウィンドウの表示(&P)", "F11"},
        menu_row{"mm_help", &TWVantrel2::mm_help, "ヘルプ(&H)", "F12"},
        menu_row{"pp_selline", &TWVantrel2::pp_selline, "行選択", "Ctrl+L"},
        menu_row{"pp_cut", &TWVantrel2::pp_cut, "切り取り(&T)", "Ctrl+X"},
        menu_row{"pp_find_next", &TWVantrel2::pp_find_next, "次を検索", "Ctrl+N"},
        menu_row{"pp_find_before", &TWVantrel2::pp_find_before, "前に検索", "Ctrl+U"},
        menu_row{"pp_replace", &TWVantrel2::pp_replace, "置換(&E)...", "Ctrl+R"},
        menu_row{"pp_ime_off", &TWVantrel2::pp_ime_off, "英数", "F1"},
        menu_row{"pp_ime_on", &TWVantrel2::pp_ime_on, "漢字", "F2"},
        menu_row{"pp_ime_exchange", &TWVantrel2::pp_ime_exchange, "再変換", "F3"},
        menu_row{"pp_font", &TWVantrel2::pp_font, "フォント", "Ctrl+T"}),
    [](const auto& info) { return std::string(info.param.name); });

// The text box gets focus and its window is made active so the key clicks reach the popup
// shortcuts. Ctrl+L selects the caret's line, F1 sets the Latin-only hint, and F2 clears all
// hints.
TEST_F(editor_window, popup_shortcuts_work_in_the_text_box) {
    open();
    set_text(QStringLiteral("ab\ncd"));
    form->Editer->setFocus();
    QApplication::setActiveWindow(form.get());
    QTest::keyClick(form->Editer, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(selected(), QStringLiteral("ab\n"));
    QTest::keyClick(form->Editer, Qt::Key_F1);
    EXPECT_TRUE(form->Editer->inputMethodHints() & Qt::ImhLatinOnly);
    QTest::keyClick(form->Editer, Qt::Key_F2);
    EXPECT_EQ(form->Editer->inputMethodHints(), Qt::ImhNone);
}

// After closing, the controller's w must be null.
TEST_F(editor_window, close_item_closes_the_window) {
    open();
    ASSERT_TRUE(form->isVisible());
    form->mm_close->trigger();
    EXPECT_FALSE(form->isVisible());
    // Closed once: the controller let go of the form's controls.
    EXPECT_EQ(ed->w, nullptr);
}

// The main window's show_frame and open_help hooks count their calls, and each menu item must call
// its hook exactly once.
TEST_F(editor_window, shared_commands_go_to_the_main_window) {
    int shown = 0, helped = 0;
    main.show_frame = [&] { ++shown; };
    main.open_help = [&] {
        ++helped;
        return 0;
    };
    open();
    form->mm_show_parent->trigger();
    form->mm_help->trigger();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(helped, 1);
}

// A form without its text box makes open_window fail with -1 and leaves the controller with no
// window.
TEST_F(editor_window, opening_needs_the_text_box) {
    TWVantrel2 broken;
    broken.Editer = nullptr;
    c_Vantrel2 controller;
    EXPECT_EQ(controller.open_window(broken, main, std::string()), -1);
    EXPECT_EQ(controller.w, nullptr);
}

// Binding shows 0. Letters, spaces and a minus are dropped unless allow_negative is set. Even then
// only a leading minus is kept, so "-4-" stays "-4", and a second minus typed after the first is
// refused. Ctrl+A selects all.
TEST(c_numedit, takes_digits_and_a_leading_minus_only) {
    QLineEdit edit;
    c_numedit number;
    number.bind(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("0"));
    edit.clear();
    QTest::keyClicks(&edit, "1a2-3 ");
    EXPECT_EQ(edit.text(), QStringLiteral("123"));
    EXPECT_EQ(number.value(), 123);
    edit.clear();
    QTest::keyClicks(&edit, "-4");
    EXPECT_EQ(edit.text(), QStringLiteral("4"));
    number.allow_negative = true;
    edit.clear();
    QTest::keyClicks(&edit, "-4-");
    EXPECT_EQ(edit.text(), QStringLiteral("-4"));
    EXPECT_EQ(number.value(), -4);
    edit.setCursorPosition(1);
    QTest::keyClicks(&edit, "-");
    EXPECT_EQ(edit.text(), QStringLiteral("-4"));
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), QStringLiteral("-4"));
}

// Binding makes the edit the up-down's buddy and shows the value 5. Steps start from the typed
// text, 12 up to 13 and the Down key back to 12. A typed 99 steps up to the range's top, 30.
// set_value(0) is clamped to the minimum, 1.
TEST(c_numedit, bound_up_down_shows_the_value_and_steps_from_the_text) {
    QLineEdit edit;
    c_updown updown;
    updown.set_range(1, 30);
    c_numedit number;
    number.set_value(5);
    number.bind(&edit, &updown);
    EXPECT_EQ(updown.buddy(), &edit);
    EXPECT_EQ(updown.position(), 5);
    EXPECT_EQ(edit.text(), QStringLiteral("5"));
    edit.setText(QStringLiteral("12"));
    updown.up_button()->click();
    EXPECT_EQ(edit.text(), QStringLiteral("13"));
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    edit.setText(QStringLiteral("99"));
    updown.up_button()->click();
    EXPECT_EQ(edit.text(), QStringLiteral("30"));
    number.set_value(0); // clamped into the range
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
}

} // namespace
