// Find and replace in the editor window: the find dialog's actions on the
// text, its word list and entry dialog, the find commands of the window,
// line selection, and what the settings file keeps.
#include "editor/TDFind.h"
#include "editor/TDSimpleFind1.h"
#include "foundation/c_strings4.h"
#include "platform/profile_file.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_text.h"
#include "textengine/c_find.h"
#include "window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using edtest::dialog_as;
using edtest::editor_window;

// Reads one key from the "Vantrel2" section of a settings file; "(missing)" tells an absent key
// apart from an empty value.
std::string ini_value(const std::string& file, const char* key) {
    platform::profile_file f;
    f.load(file.c_str());
    std::string v = "(missing)";
    f.get_string("Vantrel2", key, "(missing)", v);
    return v;
}

// The whole file as raw bytes, so CR LF pairs and non-ASCII bytes compare exactly.
std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fixture for the find dialog: in_dialog drives one opening, inner answers what the dialog itself
// asks, messages counts shown messages, add_pair fills the word list directly.
class find_window : public editor_window {
  protected:
    // Opens the find dialog with the button and lets `act` drive it; the
    // dialog is then closed (閉じる), every other request is answered OK.
    // Requests made while the dialog is open go to `inner` when set.
    void in_dialog(QToolButton* opener, std::function<void(TDFind&)> act) {
        // The click on bt_close inside the handler ends the dialog; the cancel returned is its
        // answer to the window.
        answer = [this, act](ui::t_request& r) {
            if (auto* d = dialog_as<TDFind>(r)) {
                act(*d);
                d->bt_close->click();
                return ui::k_cancel;
            }
            return inner ? inner(r) : ui::k_ok;
        };
        // The whole dialog session, including inner's requests, takes place inside this click.
        opener->click();
        // Both handlers are reset so a later command in the test is not answered by this act or
        // this inner.
        answer = nullptr;
        inner = nullptr;
    }
    // Set by a test, often from inside act, before it clicks a control that raises a message, file
    // request or entry dialog.
    std::function<int(ui::t_request&)> inner;
    // Counts message requests with this text among every request seen so far, from any dialog.
    int messages(const char* text) const {
        int n = 0;
        for (const auto& s : seen)
            if (s.kind == ui::request_kind::message && s.text == ui::u8(text)) ++n;
        return n;
    }
    // Adds a find and replacement pair to the editor's word list, with the pair's other settings
    // at their defaults; a failed ASSERT returns only from this helper.
    void add_pair(const char* find, const char* replace) {
        auto p = std::make_unique<c_finddata>();
        p->set_find_text(find);
        p->set_replace_text(replace);
        ASSERT_EQ(ed->find.add_pair(std::move(p)), 0);
    }
};

// ---- find next / previous through the dialog

struct find_row {
    const char* name;
    const char* text; // UTF-8
    const char* find; // UTF-8
    // Index into the dialog's rd_kind radios: 0 is used by the whole-line row, 1 by the line-head
    // rows, 2 by the line-end row and 3 by the plain rows.
    int kind;
    bool ignore_case;
    bool ignore_width;
    // Sets ck_orient, which makes find next search backwards.
    bool upward;
    // Positions count characters of the shown text, each line end as one.
    int caret;
    int start; // -1: not found
    const char* match;
};

void PrintTo(const find_row& row, std::ostream* os) {
    *os << row.name;
}

class dialog_find : public find_window, public testing::WithParamInterface<find_row> {};

// Runs find next once from the dialog; a miss shows the message in the status bar and leaves caret
// and selection alone.
TEST_P(dialog_find, selects_the_match_or_says_not_found) {
    const find_row& r = GetParam();
    open();
    set_text(ui::u8(r.text));
    set_caret(r.caret);
    in_dialog(form->tb_find, [&](TDFind& d) {
        d.ed_find->setEditText(ui::u8(r.find));
        d.rd_kind[static_cast<std::size_t>(r.kind)]->setChecked(true);
        d.ck_ignore->setChecked(r.ignore_case);
        d.ck_zenhan->setChecked(r.ignore_width);
        d.ck_orient->setChecked(r.upward);
        d.bt_find_next->click();
    });
    if (r.start < 0) {
        EXPECT_EQ(status(), ui::u8("見つかりませんでした。"));
        EXPECT_EQ(caret_position(), r.caret) << "the caret moved";
        EXPECT_TRUE(selected().isEmpty());
    } else {
        EXPECT_EQ(selection_start(), r.start);
        EXPECT_EQ(selected(), ui::u8(r.match));
    }
    // The text itself is never touched by a search.
    EXPECT_EQ(text(), ui::u8(r.text));
}

// Rows read: text, find text, kind, ignore case, ignore width, upward, caret, expected start or
// -1, expected selection. E.g. "after_the_caret": caret 1 skips the abc at 0 and selects the one
// at 4; "previous_before_the_caret": caret 5 upward selects 3, the match ending at the caret.
INSTANTIATE_TEST_SUITE_P(
    rows, dialog_find,
    testing::Values(
        find_row{"after_the_caret", "abc abc", "abc", 3, false, false, false, 1, 4, "abc"},
        find_row{"wraps_to_the_top_from_the_end", "abc x", "abc", 3, false, false, false, 5, 0,
                 "abc"},
        find_row{"previous_wraps_to_a_one_byte_match_at_the_end", "xaxa", "a", 3, false, false,
                 true, 0, 3, "a"},
        find_row{"previous_before_the_caret", "ab ab ab", "ab", 3, false, false, true, 5, 3, "ab"},
        find_row{"whole_line_only_between_line_ends", "ABCD\nxABC\nABC\n", "ABC", 0, false, false,
                 false, 0, 10, "ABC"},
        find_row{"line_head_is_not_position_1", "xABC", "ABC", 1, false, false, false, 0, -1, ""},
        find_row{"line_head_after_a_line_end", "xABC\nABC", "ABC", 1, false, false, false, 0, 5,
                 "ABC"},
        find_row{"line_end_with_width_fold", "x\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3\ny", "ABC", 2,
                 false, true, false, 0, 1, "\xEF\xBC\xA1\xEF\xBC\xA2\xEF\xBC\xA3"},
        find_row{"case_fold", "xAbC", "abc", 3, true, false, false, 0, 1, "AbC"},
        find_row{"case_kept_without_the_option", "xAbC", "abc", 3, false, false, false, 0, -1, ""},
        // ア is 0x83 0x41: its trail byte is the letter A.
        find_row{"no_match_inside_a_double_byte_character", "\xE3\x82\xA2", "A", 3, false, false,
                 false, 0, -1, ""},
        find_row{"no_folded_match_inside_a_double_byte_character", "\xE3\x82\xA2", "a", 3, true,
                 false, false, 0, -1, ""},
        find_row{"the_letter_after_the_character",
                 "\xE3\x82\xA2"
                 "A",
                 "A", 3, false, false, false, 0, 1, "A"},
        find_row{"previous_skips_the_trail_byte", "A\xE3\x82\xA2", "A", 3, false, false, true, 2, 0,
                 "A"},
        find_row{"longer_than_the_text", "ab", "abc", 3, false, false, false, 0, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty find text stops find next and replace all, each with one message; list mode with no
// pairs stops too, even with a find text typed, making three messages.
TEST_F(find_window, nothing_to_search_for_shows_the_message_and_runs_nothing) {
    open();
    set_text(QStringLiteral("abc"));
    set_caret(1);
    in_dialog(form->tb_replace, [&](TDFind& d) {
        d.ed_find->setEditText(QString());
        d.ed_replace->setEditText(QStringLiteral("X"));
        d.bt_find_next->click();
        d.bt_replace_all->click();
        // List mode with an empty word list, even with a find text typed.
        d.ed_find->setEditText(QStringLiteral("b"));
        // Page 1 is the word list; with it current the find box is not used.
        d.PageControl1->setCurrentIndex(1);
        d.bt_find_next->click();
    });
    EXPECT_EQ(messages("検索する文字列を設定してください。"), 3);
    for (const auto& s : seen)
        if (s.kind == ui::request_kind::message) {
            EXPECT_EQ(s.caption, ui::u8("文字列の検索"));
        }
    EXPECT_EQ(text(), QStringLiteral("abc"));
    EXPECT_TRUE(selected().isEmpty());
    // No history is created when nothing was searched for.
    EXPECT_FALSE(ed->find.find_history);
}

// ---- the window's commands

TEST_F(find_window, menu_button_and_popup_commands_search_both_ways_with_wrap_around) {
    // The dialog's search sets the state the toolbar, popup and menu commands reuse; each goes to
    // the next or previous "ab" at 0, 3 or 6 and wraps at either end.
    open();
    set_text(QStringLiteral("ab\nab\nab"));
    set_caret(0);
    in_dialog(form->tb_find, [](TDFind& d) {
        d.ed_find->setEditText(QStringLiteral("ab"));
        d.bt_find_next->click();
    });
    // With the caret at 0 the match at the caret itself counts.
    EXPECT_EQ(selection_start(), 0);
    form->tb_find_next->click();
    EXPECT_EQ(selection_start(), 3);
    form->pp_find_next->trigger();
    EXPECT_EQ(selection_start(), 6);
    form->mm_find_next->trigger();
    EXPECT_EQ(selection_start(), 0) << "no wrap-around to the top";
    form->tb_find_before->click();
    EXPECT_EQ(selection_start(), 6) << "no wrap-around to the end";
    form->pp_find_before->trigger();
    EXPECT_EQ(selection_start(), 3);
    form->mm_find_before->trigger();
    EXPECT_EQ(selected(), QStringLiteral("ab"));
    EXPECT_EQ(selection_start(), 0);
}

// Status pane 1 shows the find text; in list mode it shows the first pair's text followed by
// "...".
TEST_F(find_window, the_second_pane_shows_what_the_dialog_searches_for) {
    open();
    set_text(QStringLiteral("abc"));
    in_dialog(form->tb_find, [&](TDFind& d) {
        d.ed_find->setEditText(QStringLiteral("b"));
        d.bt_find_next->click();
    });
    EXPECT_EQ(form->status_panes[1]->text(), QStringLiteral("b"));
    add_pair("c", "");
    add_pair("a", "");
    in_dialog(form->tb_find, [&](TDFind& d) {
        // The dialog opens on the first page even when the word list has pairs.
        EXPECT_EQ(d.PageControl1->currentIndex(), 0);
        d.PageControl1->setCurrentIndex(1);
        d.bt_find_next->click();
    });
    // "c" was added first, so it stands for the list.
    EXPECT_EQ(form->status_panes[1]->text(), QStringLiteral("c..."));
}

// ---- replace one

TEST_F(find_window, replace_one_changes_only_a_selection_that_matches) {
    // bt_replace replaces only when the selection is exactly a match, otherwise changing nothing;
    // the replacement text used goes into the replace history.
    open();
    set_text(QStringLiteral("foo bar foo"));
    in_dialog(form->tb_replace, [&](TDFind& d) {
        EXPECT_TRUE(d.bt_replace->isVisibleTo(&d));
        d.ed_find->setEditText(QStringLiteral("foo"));
        d.ed_replace->setEditText(QStringLiteral("X"));
        d.bt_replace->click(); // no selection: nothing
        EXPECT_EQ(text(), QStringLiteral("foo bar foo"));
        select(3, 7); // " bar" is no match
        d.bt_replace->click();
        EXPECT_EQ(text(), QStringLiteral("foo bar foo"));
        select(0, 2); // part of a match
        d.bt_replace->click();
        EXPECT_EQ(text(), QStringLiteral("foo bar foo"));
        d.bt_find_next->click(); // from "fo": the second foo
        // The search moves past the match starting at the selection start, so the foo at 8 is
        // found.
        EXPECT_EQ(selection_start(), 8);
        d.bt_replace->click();
    });
    EXPECT_EQ(text(), QStringLiteral("foo bar X"));
    ASSERT_TRUE(ed->find.replace_history);
    // Entry 0 is the newest.
    EXPECT_STREQ(ed->find.replace_history->entry(0), "X");
}

// ---- replace all

struct replace_row {
    const char* name;
    const char* text;
    const char* find;
    const char* replace;
    bool replace_escapes;
    std::vector<std::pair<const char*, const char*>> pairs; // list mode when not empty
    // Sets ck_replace_multi: on, each pair uses its own replacement; off, every pair's match gets
    // the replace box text.
    bool replace_each;
    const char* expected;
};

void PrintTo(const replace_row& row, std::ostream* os) {
    *os << row.name;
}

class dialog_replace_all : public find_window, public testing::WithParamInterface<replace_row> {};

// Adds the row's pairs, picks the page by whether there are any, runs replace all and compares the
// whole text; no temporary files may remain afterwards.
TEST_P(dialog_replace_all, gives_the_text) {
    const replace_row& r = GetParam();
    open();
    set_text(ui::u8(r.text));
    for (const auto& [f, p] : r.pairs)
        add_pair(f, p);
    in_dialog(form->tb_replace, [&](TDFind& d) {
        EXPECT_EQ(d.lv_word->topLevelItemCount(), static_cast<int>(r.pairs.size()));
        d.PageControl1->setCurrentIndex(r.pairs.empty() ? 0 : 1);
        d.ed_find->setEditText(ui::u8(r.find));
        d.ed_replace->setEditText(ui::u8(r.replace));
        d.ck_spacial1->setChecked(r.replace_escapes);
        d.ck_replace_multi->setChecked(r.replace_each);
        d.bt_replace_all->click();
    });
    EXPECT_EQ(text(), ui::u8(r.expected));
    EXPECT_TRUE(temp_files().empty());
}

// "list_first_pair_wins": at "AB" the first listed pair, A, is used, giving "1B";
// "list_with_the_box_text": replace each off turns both A and C into the box's "Z"; "`n" becomes a
// line end only with escapes on, while "`x" stays as typed.
INSTANTIATE_TEST_SUITE_P(
    rows, dialog_replace_all,
    testing::Values(
        replace_row{"every_match", "a-b-a\na", "a", "XY", false, {}, true, "XY-b-XY\nXY"},
        replace_row{"empty_replacement_deletes", "a-b-a", "a", "", false, {}, true, "-b-"},
        replace_row{"to_an_empty_text", "aa", "a", "", false, {}, true, ""},
        replace_row{"escape_n_gives_a_line_end", "axb", "x", "`n", true, {}, true, "a\nb"},
        replace_row{"other_escapes_stay", "axb", "x", "`x", true, {}, true, "a`xb"},
        replace_row{"escapes_off_are_text", "axb", "x", "`n", false, {}, true, "a`nb"},
        replace_row{"double_byte_text",
                    "\xE3\x81\x82\xE3\x82\xA2"
                    "A",
                    "A",
                    "\xE3\x81\x84",
                    false,
                    {},
                    true,
                    "\xE3\x81\x82\xE3\x82\xA2\xE3\x81\x84"},
        replace_row{
            "list_first_pair_wins", "AB", "", "", false, {{"A", "1"}, {"AB", "2"}}, true, "1B"},
        replace_row{"list_each_pair_its_own",
                    "AB-AB",
                    "",
                    "",
                    false,
                    {{"B", "2"}, {"A", "1"}},
                    true,
                    "12-12"},
        replace_row{"list_with_the_box_text",
                    "AB-C",
                    "",
                    "Z",
                    false,
                    {{"A", "1"}, {"C", "3"}},
                    false,
                    "ZB-Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// With tb_select checked, replace all works only inside the selection; 4 to 7 is the middle line.
TEST_F(find_window, replace_all_on_the_selection_and_its_status) {
    open();
    set_text(QStringLiteral("aaa\naaa\naaa"));
    form->tb_select->setChecked(true);
    select(4, 7);
    in_dialog(form->tb_replace, [&](TDFind& d) {
        d.ed_find->setEditText(QStringLiteral("a"));
        d.ed_replace->setEditText(QStringLiteral("b"));
        d.bt_replace_all->click();
    });
    EXPECT_EQ(text(), QStringLiteral("aaa\nbbb\naaa"));
    EXPECT_EQ(status(), ui::u8("3行を処理しました。"));
    // The first line holds no x, so nothing changes and the status says nothing was needed.
    select(0, 3);
    in_dialog(form->tb_replace, [&](TDFind& d) {
        d.ed_find->setEditText(QStringLiteral("x"));
        d.bt_replace_all->click();
    });
    EXPECT_EQ(status(), ui::u8("必要ありませんでした。"));
    EXPECT_EQ(text(), QStringLiteral("aaa\nbbb\naaa"));
}

// ---- the dialog and the find object

TEST_F(find_window, the_dialog_copies_its_controls_back_and_shows_them_again) {
    // Every control set here is copied into ed->find when the dialog closes, and the next opening
    // shows them again, including the ticked replace box.
    open();
    set_text(QStringLiteral("x"));
    in_dialog(form->tb_find, [&](TDFind& d) {
        // Opened by tb_find, the replace row is hidden; ticking ck_replace shows bt_replace_all.
        EXPECT_FALSE(d.bt_replace->isVisibleTo(&d)) << "find mode shows the replace row";
        EXPECT_FALSE(d.ed_replace->isVisibleTo(&d));
        // Defaults: kind 3 and replace each ticked.
        EXPECT_TRUE(d.rd_kind[3]->isChecked());
        EXPECT_TRUE(d.ck_replace_multi->isChecked());
        d.ck_replace->setChecked(true);
        EXPECT_TRUE(d.bt_replace_all->isVisibleTo(&d));
        d.ed_find->setEditText(QStringLiteral("q`t"));
        d.ed_replace->setEditText(QStringLiteral("r"));
        d.rd_kind[1]->setChecked(true);
        d.ck_spacial0->setChecked(true);
        d.ck_spacial1->setChecked(true);
        d.ck_ignore->setChecked(true);
        d.ck_zenhan->setChecked(true);
        d.ck_orient->setChecked(true);
        d.ck_replace_multi->setChecked(false);
        d.bt_replace_all->click();
    });
    const c_find& f = ed->find;
    EXPECT_EQ(f.match_kind, 1);
    EXPECT_TRUE(f.find_escapes);
    EXPECT_TRUE(f.replace_escapes);
    EXPECT_TRUE(f.ignore_case);
    EXPECT_TRUE(f.ignore_width);
    EXPECT_TRUE(f.upward);
    EXPECT_FALSE(f.replace_each);
    // Page 0 was current, so the word list is not used.
    EXPECT_FALSE(f.list_mode);
    EXPECT_EQ(f.find_text(), "q`t");
    // find_escapes turns "`t" into a tab in the bytes searched for, while find_text keeps the
    // typed form.
    EXPECT_EQ(f.search_bytes(), "q\t");
    EXPECT_EQ(f.replace_text(), "r");

    in_dialog(form->tb_replace, [&](TDFind& d) {
        EXPECT_EQ(d.ed_find->currentText(), QStringLiteral("q`t"));
        EXPECT_EQ(d.ed_replace->currentText(), QStringLiteral("r"));
        EXPECT_TRUE(d.rd_kind[1]->isChecked());
        EXPECT_TRUE(d.ck_spacial0->isChecked());
        EXPECT_TRUE(d.ck_spacial1->isChecked());
        EXPECT_TRUE(d.ck_ignore->isChecked());
        EXPECT_TRUE(d.ck_zenhan->isChecked());
        EXPECT_TRUE(d.ck_orient->isChecked());
        EXPECT_FALSE(d.ck_replace_multi->isChecked());
        EXPECT_TRUE(d.ck_replace->isChecked());
    });
}

// The find dialog's geometry is stored when it closes, written to Vantrel2.ini with the window,
// read back when the window opens again and applied when the dialog is shown.
TEST_F(find_window, the_dialog_rectangle_is_kept_and_used) {
    open();
    // Nothing is stored until the dialog has closed once.
    EXPECT_FALSE(ed->find_dialog_rect.valid);
    in_dialog(form->tb_find, [](TDFind& d) { d.setGeometry(40, 50, 1000, 600); });
    ASSERT_TRUE(ed->find_dialog_rect.valid);
    EXPECT_EQ(ed->find_dialog_rect.left, 40);
    EXPECT_EQ(ed->find_dialog_rect.width, 1000);
    close_window();
    const std::string ini = dir.file("Vantrel2.ini");
    // "1" marks the stored rectangle as valid.
    EXPECT_EQ(ini_value(ini, "FindDlgRect"), "1");
    EXPECT_EQ(ini_value(ini, "FindDlgLeft"), "40");
    EXPECT_EQ(ini_value(ini, "FindDlgTop"), "50");
    EXPECT_EQ(ini_value(ini, "FindDlgWidth"), "1000");
    EXPECT_EQ(ini_value(ini, "FindDlgHeight"), "600");

    open();
    QRect shown;
    in_dialog(form->tb_find, [&](TDFind& d) {
        // Shown so the geometry applied on show can be read, then hidden before closing.
        d.show();
        shown = d.geometry();
        d.hide();
    });
    EXPECT_EQ(shown, QRect(40, 50, 1000, 600));
}

// Each search puts its find and replace texts at the front of their histories, and a text already
// listed moves to the front instead of being added twice: find ends as two, zz, one and replace as
// 1, 2.
TEST_F(find_window, histories_are_kept_newest_first_and_read_back) {
    open();
    set_text(QStringLiteral("one two"));
    auto search = [&](const char* find, const char* replace) {
        in_dialog(form->tb_replace, [&](TDFind& d) {
            d.ed_find->setEditText(QString::fromLatin1(find));
            d.ed_replace->setEditText(QString::fromLatin1(replace));
            d.bt_replace_all->click();
        });
    };
    search("one", "1");
    search("two", "2");
    search("zz", "1"); // an entry already there comes to the front
    search("two", "1");
    in_dialog(form->tb_find, [&](TDFind& d) {
        ASSERT_EQ(d.ed_find->count(), 3);
        EXPECT_EQ(d.ed_find->itemText(0), QStringLiteral("two"));
        EXPECT_EQ(d.ed_find->itemText(1), QStringLiteral("zz"));
        EXPECT_EQ(d.ed_find->itemText(2), QStringLiteral("one"));
        ASSERT_EQ(d.ed_replace->count(), 2);
        EXPECT_EQ(d.ed_replace->itemText(0), QStringLiteral("1"));
    });
    close_window();
    const std::string ini = dir.file("Vantrel2.ini");
    // Keys carry a two-digit index, newest at 00.
    EXPECT_EQ(ini_value(ini, "FindHistCount"), "3");
    EXPECT_EQ(ini_value(ini, "FindHist00"), "two");
    EXPECT_EQ(ini_value(ini, "FindHist02"), "one");
    EXPECT_EQ(ini_value(ini, "RepHistCount"), "2");
    EXPECT_EQ(ini_value(ini, "RepHist01"), "2");

    // Reopening reads the histories back in the same order.
    open();
    ASSERT_TRUE(ed->find.find_history);
    ASSERT_EQ(ed->find.find_history->count(), 3);
    EXPECT_STREQ(ed->find.find_history->entry(0), "two");
    EXPECT_STREQ(ed->find.find_history->entry(1), "zz");
    EXPECT_STREQ(ed->find.find_history->entry(2), "one");
    EXPECT_STREQ(ed->find.replace_history->entry(1), "2");
}

// ---- the word list and the entry dialog

TEST_F(find_window, the_entry_dialog_refuses_an_empty_text_and_adds_the_pair) {
    // sb_word_add opens TDSimpleFind1 with the main page's kind and width box; an empty find text
    // is refused with a message and leaves the entry dialog rejected, and the second attempt adds
    // one pair.
    open();
    int entries = 0;
    answer = [&](ui::t_request& r) {
        if (auto* d = dialog_as<TDFind>(r)) {
            d->rd_kind[2]->setChecked(true);
            d->ck_zenhan->setChecked(true);
            d->sb_word_add->click(); // empty: refused, then cancelled
            d->sb_word_add->click();
            EXPECT_EQ(d->lv_word->topLevelItemCount(), 1);
            d->bt_close->click();
            return ui::k_cancel;
        }
        if (auto* e = dialog_as<TDSimpleFind1>(r)) {
            ++entries;
            EXPECT_TRUE(e->rd_kind[2]->isChecked()) << "the main page's kind";
            EXPECT_TRUE(e->ck_zenhan->isChecked());
            EXPECT_TRUE(e->ed_replace->isVisibleTo(e)) << "replace each shows the replace box";
            if (entries == 1) {
                e->ed_find->setEditText(QString());
                e->OKBtn->click();
                EXPECT_EQ(e->result(), QDialog::Rejected) << "closed with an empty text";
                return ui::k_cancel;
            }
            e->ed_find->setEditText(QStringLiteral("a`tb"));
            e->ck_spacial0->setChecked(true);
            e->ed_replace->setEditText(QStringLiteral("c"));
            return ui::k_ok;
        }
        return ui::k_ok;
    };
    form->tb_find->click();
    EXPECT_EQ(messages("文字列を入力してください。"), 1);
    ASSERT_EQ(ed->find.pair_count(), 1);
    const c_finddata& p = *ed->find.pair(0);
    // ck_spacial0 turns "`t" into a tab.
    EXPECT_EQ(p.search_bytes(), "a\tb");
    EXPECT_EQ(p.replacement_bytes(), "c");
    EXPECT_EQ(p.match_kind, 2);
    EXPECT_TRUE(p.ignore_width);
    // Not ticked on the main page, so not set on the pair.
    EXPECT_FALSE(p.ignore_case);
}

// Columns: 0 find text, 2 kind, 3 case, 4 width, 5 replacement; sb_word_change edits the current
// row through TDSimpleFind1 and sb_word_del removes the selected rows, both changing ed->find.
TEST_F(find_window, the_word_list_rows_and_changing_one) {
    open();
    add_pair("A", "1");
    ed->find.pair(0)->ignore_case = true;
    add_pair("B", "2");
    in_dialog(form->tb_find, [&](TDFind& d) {
        ASSERT_EQ(d.lv_word->topLevelItemCount(), 2);
        QTreeWidgetItem* row = d.lv_word->topLevelItem(0);
        EXPECT_EQ(row->text(0), QStringLiteral("A"));
        EXPECT_EQ(row->text(2), ui::u8("含む"));
        // Shown because ignore_case was set on pair 0; text(4) stays empty with ignore_width off.
        EXPECT_EQ(row->text(3), ui::u8("同一視"));
        EXPECT_EQ(row->text(4), QString());
        EXPECT_EQ(row->text(5), QStringLiteral("1"));
        d.lv_word->setCurrentItem(d.lv_word->topLevelItem(1));
        // Answers the entry dialog that sb_word_change opens, starting from row 1's text.
        inner = [](ui::t_request& r) {
            if (auto* e = dialog_as<TDSimpleFind1>(r)) {
                EXPECT_EQ(e->ed_find->currentText(), QStringLiteral("B"));
                e->ed_find->setEditText(QStringLiteral("BB"));
                e->rd_kind[0]->setChecked(true);
            }
            return ui::k_ok;
        };
        d.sb_word_change->click();
        EXPECT_EQ(d.lv_word->topLevelItem(1)->text(0), QStringLiteral("BB"));
        EXPECT_EQ(d.lv_word->topLevelItem(1)->text(2), ui::u8("完全"));
        // setCurrentItem also selected row 1, so the selection is moved to row 0 alone before
        // deleting.
        d.lv_word->topLevelItem(0)->setSelected(true);
        d.lv_word->topLevelItem(1)->setSelected(false);
        d.sb_word_del->click();
        EXPECT_EQ(d.lv_word->topLevelItemCount(), 1);
    });
    ASSERT_EQ(ed->find.pair_count(), 1);
    EXPECT_EQ(ed->find.pair(0)->search_bytes(), "BB");
    EXPECT_EQ(ed->find.pair(0)->match_kind, 0);
}

// Saving writes a header line and one tab-separated line per pair with CR LF; loading appends
// pairs from a file with that header; cut and paste go through the clipboard in the same format
// with LF.
TEST_F(find_window, word_list_save_load_and_clipboard) {
    open();
    const std::string saved = dir.file("words.txt");
    in_dialog(form->tb_find, [&](TDFind& d) {
        int files = 0;
        // Answers the save and open requests with one file; files counts them.
        inner = [&](ui::t_request& r) {
            if (r.kind == ui::request_kind::save_file || r.kind == ui::request_kind::open_files) {
                ++files;
                r.files = QStringList{ui::path_to_qt(saved)};
            }
            return ui::k_ok;
        };
        d.sb_word_save->click();
        // An empty list does not ask for a file.
        EXPECT_EQ(files, 0) << "saving an empty list asks for a file";
        add_pair("a", "\x82\xA0"); // あ
        add_pair("b", "");
        d.sb_word_save->click();
        EXPECT_EQ(files, 1);
        EXPECT_EQ(read_bytes(saved), "find-data-for-replace\r\n"
                                     "a\t\x82\xA0\t0\t0\t3\t0\t0\r\n"
                                     "b\t\t0\t0\t3\t0\t0\r\n");
        // Loading appends.
        d.sb_word_load->click();
        // The open request gets the saved file again, so its two pairs follow the two already
        // there.
        EXPECT_EQ(files, 2);
        ASSERT_EQ(d.lv_word->topLevelItemCount(), 4);
        EXPECT_EQ(d.lv_word->topLevelItem(2)->text(0), QStringLiteral("a"));
        EXPECT_EQ(d.lv_word->topLevelItem(2)->text(5), ui::u8("あ"));
        // A file without the header adds nothing.
        const std::string bad = dir.write("bad.txt", "x\ty\r\n");
        // Every request now gets the file without the header.
        inner = [&](ui::t_request& r) {
            r.files = QStringList{ui::path_to_qt(bad)};
            return ui::k_ok;
        };
        d.sb_word_load->click();
        EXPECT_EQ(d.lv_word->topLevelItemCount(), 4);

        d.lv_word->clearSelection();
        // Row 1 is "b", the second pair.
        d.lv_word->topLevelItem(1)->setSelected(true);
        d.sb_word_cut->click();
        std::string clip;
        ASSERT_EQ(ui::clipboard_text(clip), 0);
        // Cut puts the header and the row on the clipboard and removes the row.
        EXPECT_EQ(clip, "find-data-for-replace\nb\t\t0\t0\t3\t0\t0\n");
        EXPECT_EQ(d.lv_word->topLevelItemCount(), 3);
        // Paste appends at the end of the list.
        d.sb_word_paste->click();
        ASSERT_EQ(d.lv_word->topLevelItemCount(), 4);
        EXPECT_EQ(d.lv_word->topLevelItem(3)->text(0), QStringLiteral("b"));
        d.sb_word_delall->click();
        EXPECT_EQ(d.lv_word->topLevelItemCount(), 0);
    });
    EXPECT_EQ(ed->find.pair_count(), 0);
    EXPECT_EQ(ed->find.data_file, saved) << "the loaded file is the data file";
}

// ---- line selection

struct line_row {
    const char* name;
    int caret;
    int start; // -1: nothing selected
    // End of the selection, past the line end.
    int end;
};

void PrintTo(const line_row& row, std::ostream* os) {
    *os << row.name;
}

class line_selection : public find_window, public testing::WithParamInterface<line_row> {};

// pp_selline selects the caret's whole line with its line end; at the very end, after the last
// line end, nothing is selected and the caret stays.
TEST_P(line_selection, selects_the_line_with_its_line_end) {
    const line_row& r = GetParam();
    open();
    // あ is double-byte; the line breaks are CR LF in the stored text.
    set_text(ui::u8("ab\n\xE3\x81\x82x\n\nlast\n"));
    set_caret(r.caret);
    form->pp_selline->trigger();
    if (r.start < 0) {
        EXPECT_TRUE(selected().isEmpty());
        EXPECT_EQ(caret_position(), r.caret);
    } else {
        EXPECT_EQ(selection_start(), r.start);
        EXPECT_EQ(selection_end(), r.end);
    }
}

// Lines span 0-3, 3-6, 6-7 and 7-12; caret 4 lies inside the second line, and 12 is after the
// final line end.
INSTANTIATE_TEST_SUITE_P(rows, line_selection,
                         testing::Values(line_row{"first_line", 1, 0, 3},
                                         line_row{"middle_line_after_a_double_byte", 4, 3, 6},
                                         line_row{"an_empty_line_has_its_line_end", 6, 6, 7},
                                         line_row{"last_line", 8, 7, 12},
                                         line_row{"the_very_end_selects_nothing", 12, -1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
