// The text operations of the editor window: every button on a small text,
// the selection and whole-text ranges, the status texts and the engine's
// temporary files.
#include "editor/TDEibun.h"
#include "editor/TDHtmlTxt.h"
#include "editor/TDInsStr.h"
#include "editor/TDSameLine.h"
#include "editor/TDStringInput.h"
#include "editor/TDValue.h"
#include "editor/TDZenHan.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_text.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

using edtest::dialog_as;
using edtest::editor_window;
using t_answer = std::function<int(ui::t_request&)>;

// Accepts every dialog as it opens.
int accept_all(ui::t_request&) {
    return ui::k_ok;
}

// Insert: choose the typed string and type it.
t_answer typed(const char* text) {
    // The text pointer is captured rather than copied, so it must outlive the answer, as the
    // literals passed here do. The insert dialog gets its typed-string option, the string dialog
    // gets the text, and any other dialog is accepted as it is.
    return [text](ui::t_request& r) {
        if (auto* d = dialog_as<TDInsStr>(r)) d->rb_input->setChecked(true);
        if (auto* d = dialog_as<TDStringInput>(r)) d->Edit1->setText(QString::fromUtf8(text));
        return ui::k_ok;
    };
}

// Only the English-line dialog is changed: its comma option is ticked, so a comma also ends a
// line. Other dialogs are accepted unchanged.
int comma_breaks(ui::t_request& r) {
    if (auto* d = dialog_as<TDEibun>(r)) d->ck_Comma->setChecked(true);
    return ui::k_ok;
}

// The count goes in as text, so engine_failure_reports_and_keeps_the_text can pass 0, a count the
// engine refuses.
t_answer columns(const char* count) {
    return [count](ui::t_request& r) {
        if (auto* d = dialog_as<TDValue>(r)) d->Edit1->setText(QString::fromLatin1(count));
        return ui::k_ok;
    };
}

// One row per button for the whole_text test. button is a pointer to member, so a row can name its
// button before any form exists, and the test reads it from the opened form. answer handles the
// dialogs the button opens; a null answer cancels them, as cancelled_dialogs_run_nothing relies
// on.
struct op_row {
    const char* name;
    QToolButton* TWVantrel2::*button;
    t_answer answer;
    const char* clipboard; // null: left as it is
    const char* input;
    const char* expected;
    // The number in the count status. For kugyo the input lines are two empty ones, x, three
    // holding only spaces or a tab, then y, and all five blank ones go. kugyo2 instead keeps one
    // empty line per run of blanks, removing 1 of the first two and 2 of the last three, so the
    // count is 3.
    int count;
};

// Failures name the row.
void PrintTo(const op_row& row, std::ostream* os) {
    *os << row.name;
}

class editor_operation : public editor_window, public testing::WithParamInterface<op_row> {};

// Whole-text mode: the text is replaced by the engine's result and the
// count is reported.
TEST_P(editor_operation, whole_text) {
    const op_row& r = GetParam();
    open();
    // The answer is set before the click because the dialogs open inside it.
    answer = r.answer;
    // Only the pasted-insert row sets the clipboard.
    if (r.clipboard) ui::set_clipboard_text(r.clipboard);
    set_text(ui::u8(r.input));
    (form.get()->*r.button)->click();
    EXPECT_EQ(text(), ui::u8(r.expected));
    EXPECT_EQ(status(), ui::u8("%1行を処理しました。").arg(r.count));
    EXPECT_TRUE(ed->modified);
    // After a whole-text run the caret goes back to the start.
    EXPECT_EQ(form->Editer->caret(), 0u);
    // The engine's temporary files are gone once the run ends.
    EXPECT_TRUE(temp_files().empty());
}

// More worked counts. trim changes only the first line and leaves the spaces-only line, so 1.
// ewbun_eng drops abc, ｱｲｳ and the empty line, so 3. bigSmall lowers only the half-width ABC and
// counts that one changed line. insrt_rear_pasted reuses the two clipboard lines in turn, so the
// third line gets x again. colmn repeats the line three times, joined by tabs.
INSTANTIATE_TEST_SUITE_P(
    buttons, editor_operation,
    testing::Values(
        op_row{"kugyo", &TWVantrel2::sb_kugyo, nullptr, nullptr, "\n\nx\n  \n \n\t\ny\n", "x\ny\n",
               5},
        op_row{"kugyo2", &TWVantrel2::sb_kugyo2, nullptr, nullptr, "\n\nx\n  \n \n\t\ny\n",
               "\nx\n\ny\n", 3},
        op_row{"trim", &TWVantrel2::sb_trim, nullptr, nullptr, "\t　ab \n   \n", "ab\n   \n", 1},
        op_row{"ewbun_eng", &TWVantrel2::sb_ewbun_eng, nullptr, nullptr, "abc\nｱｲｳ\nｶﾞ\n漢字\n\n",
               "ｶﾞ\n漢字\n", 3},
        op_row{"ewbun_jpn", &TWVantrel2::sb_ewbun_jpn, nullptr, nullptr, "abc\n漢字\n", "abc\n", 1},
        op_row{"sameline", &TWVantrel2::sb_sameline, accept_all, nullptr, "abc\nabc\nabcd\nab\nx\n",
               "abc\nx\n", 3},
        op_row{"bigSmall", &TWVantrel2::sb_bigSmall, nullptr, nullptr, "ABC ＡＢＣ\nabc\n",
               "abc ＡＢＣ\nabc\n", 1},
        op_row{"smallBig", &TWVantrel2::sb_smallBig, nullptr, nullptr, "abc\n", "ABC\n", 1},
        op_row{"zenHan", &TWVantrel2::sb_zenHan, accept_all, nullptr, "ＡＢＣ１\n", "ABC1\n", 1},
        op_row{"hanZen", &TWVantrel2::sb_hanZen, accept_all, nullptr, "a1\n", "ａ１\n", 1},
        op_row{"htmltxt", &TWVantrel2::sb_htmltxt, accept_all, nullptr, "<p>a&amp;b</p>\n", "a&b\n",
               1},
        // Every input line ends in two spaces; with the comma option a comma
        // ends a line too.
        op_row{"eibun_comma", &TWVantrel2::sb_eibun, comma_breaks, nullptr, "One, two\nthree.\n",
               "One, \ntwo  three.  \n", 2},
        op_row{"insrt_head_typed", &TWVantrel2::sb_insrt_head, typed("> "), nullptr, "a\nb\n",
               "> a\n> b\n", 2},
        op_row{"insrt_rear_pasted", &TWVantrel2::sb_insrt_rear, accept_all, "x\ny\n", "1\n2\n3\n",
               "1\tx\n2\ty\n3\tx\n", 3},
        op_row{"colmn", &TWVantrel2::sb_colmn, columns("3"), nullptr, "ab\n", "ab\tab\tab\n", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(editor_window, selection_mode_replaces_only_the_selection) {
    open();
    set_text(QStringLiteral("  a\n  b\n  c\n"));
    form->tb_select->click();
    EXPECT_TRUE(form->tb_select->isChecked());
    EXPECT_FALSE(form->tb_all->isChecked());
    const c_text_store& lines = form->Editer->store();
    // The selection runs from the start of the second line to the start of the third. Only that
    // line is trimmed, and the status counts 1.
    form->Editer->set_selection(lines.line_start(1), lines.line_start(2));
    form->sb_trim->click();
    EXPECT_EQ(text(), QStringLiteral("  a\nb\n  c\n"));
    EXPECT_EQ(status(), ui::u8("1行を処理しました。"));
}

TEST_F(editor_window, selection_inside_a_line_ends_the_line_there) {
    open();
    set_text(QStringLiteral("keep abc tail\n"));
    form->tb_select->click();
    // Characters 5 to 8 are abc, in the middle of the line.
    select(5, 8);
    form->sb_smallBig->click();
    // The engine ends every line it writes with a line end.
    EXPECT_EQ(text(), QStringLiteral("keep ABC\n tail\n"));
}

TEST_F(editor_window, selection_mode_without_a_selection_does_nothing) {
    open();
    set_text(QStringLiteral("  a\n"));
    form->tb_select->click();
    form->sb_trim->click();
    EXPECT_EQ(text(), QStringLiteral("  a\n"));
    EXPECT_EQ(status(), QString());
    // Called directly with no selection, the operation reports -1.
    EXPECT_EQ(ed->run_operation(2, 0), -1);
}

TEST_F(editor_window, empty_text_does_nothing) {
    open();
    // With no text at all, the press sets no status and leaves no temporary file.
    form->sb_kugyo->click();
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(temp_files().empty());
}

TEST_F(editor_window, nothing_to_do_leaves_the_text) {
    // The file is CR LF, yet the screen text holds LF only. trim finds nothing to change in it.
    open(dir.write("clean.txt", "a\r\nb\r\n"));
    form->sb_trim->click();
    EXPECT_EQ(text(), QStringLiteral("a\nb\n"));
    EXPECT_EQ(status(), ui::u8("必要ありませんでした。"));
    EXPECT_FALSE(ed->modified);
    // Since nothing changed, the text stays unmodified and a direct call reports 1.
    EXPECT_EQ(ed->run_operation(2, 0), 1);
    EXPECT_TRUE(temp_files().empty());
}

// The engine writes CR LF; the result takes the line end the file has most,
// and saving writes the file back in that form.
TEST_F(editor_window, an_operation_keeps_the_files_own_line_end) {
    // For LF the file is a, a spaces-only line and b. kugyo removes the middle line, and both the
    // editor's bytes and the saved file keep the chosen end.
    for (const std::string end : {"\n", "\r", "\r\n"}) {
        SCOPED_TRACE(end == "\n" ? "LF" : end == "\r" ? "CR" : "CR LF");
        const std::string name = dir.write("ends.txt", "a" + end + "  " + end + "b" + end);
        open(name);
        form->sb_kugyo->click();
        EXPECT_EQ(form->Editer->bytes(), "a" + end + "b" + end);
        ASSERT_EQ(ed->save_file(name, false), 0);
        EXPECT_EQ(testsupport::temp_dir::read(name), "a" + end + "b" + end);
        // Closing lets the next pass open the same file name again.
        close_window();
    }
}

TEST_F(editor_window, empty_output_empties_the_range) {
    open();
    set_text(QStringLiteral("keep\nabc\ndef\nkeep2"));
    form->tb_select->click();
    const c_text_store& lines = form->Editer->store();
    form->Editer->set_selection(lines.line_start(1), lines.line_start(3));
    form->sb_ewbun_eng->click();
    EXPECT_EQ(text(), QStringLiteral("keep\nkeep2"));
    EXPECT_EQ(status(), ui::u8("2行を処理しました。"));
}

TEST_F(editor_window, engine_failure_reports_and_keeps_the_text) {
    open();
    set_text(QStringLiteral("ab\n"));
    answer = columns("0"); // not a count the engine takes
    form->sb_colmn->click();
    // The refused 0 is still stored in the options before the engine fails.
    EXPECT_EQ(ed->options.column_count, 0);
    EXPECT_EQ(text(), QStringLiteral("ab\n"));
    EXPECT_EQ(status(), ui::u8("失敗しました(-1)。"));
    // A direct call reports the failure as -2.
    EXPECT_EQ(ed->run_operation(10, 0), -2);
    EXPECT_TRUE(temp_files().empty());
}

TEST_F(editor_window, whole_text_result_shows_from_the_top) {
    open();
    QString many;
    for (int i = 0; i < 300; ++i)
        many += QStringLiteral("  line %1\n").arg(i);
    set_text(many);
    QScrollBar* bar = form->Editer->verticalScrollBar();
    // Scrolling to the bottom first shows that the result resets the view, not just the caret.
    form->sb_bottom->click();
    ASSERT_GT(bar->value(), 0);
    form->sb_trim->click();
    EXPECT_EQ(status(), ui::u8("300行を処理しました。"));
    EXPECT_EQ(form->Editer->caret(), 0u);
    EXPECT_FALSE(form->Editer->has_selection());
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(form->Editer->store().line_text(0), "line 0");
}

TEST_F(editor_window, an_operation_cannot_be_undone) {
    open();
    set_text(QStringLiteral("ABC\n"));
    QTest::keyClicks(form->Editer, "X");
    ASSERT_EQ(text(), QStringLiteral("XABC\n"));
    form->sb_bigSmall->click();
    EXPECT_EQ(text(), QStringLiteral("xabc\n"));
    // The operation cleared the undo history, so undo cannot bring XABC back.
    form->tb_undo->click();
    EXPECT_EQ(text(), QStringLiteral("xabc\n"));
    // Typing afterwards can be undone again.
    QTest::keyClicks(form->Editer, "Y");
    // The caret is at 0 after the operation, so Y went in front. The menu undo removes just that
    // Y.
    form->mm_undo->trigger();
    EXPECT_EQ(text(), QStringLiteral("xabc\n"));
}

TEST_F(editor_window, other_files_in_the_temporary_folder_are_left_alone) {
    // A file already in the temporary folder before the run must keep its content and still be the
    // only file there afterwards.
    const std::string taken = temp.write("Vantrel2_0000.tmp", "not ours");
    open();
    set_text(QStringLiteral("abc\n"));
    form->sb_smallBig->click();
    EXPECT_EQ(text(), QStringLiteral("ABC\n"));
    EXPECT_EQ(temp_files(), std::vector<std::string>{"Vantrel2_0000.tmp"});
    EXPECT_EQ(testsupport::temp_dir::read(taken), "not ours");
}

TEST_F(editor_window, cancelled_dialogs_run_nothing) {
    open();
    set_text(QStringLiteral("a\na\n"));
    answer = nullptr; // every dialog cancelled
    for (QToolButton* b :
         {form->sb_sameline, form->sb_zenHan, form->sb_hanZen, form->sb_htmltxt, form->sb_eibun,
          form->sb_insrt_head, form->sb_insrt_rear, form->sb_colmn})
        b->click();
    EXPECT_EQ(text(), QStringLiteral("a\na\n"));
    EXPECT_EQ(status(), QString());
    // One dialog request is recorded per button, eight in all, and each cancel stops its button
    // with the text unchanged.
    EXPECT_EQ(seen.size(), 8u);
}

TEST_F(editor_window, insert_from_an_empty_clipboard_stops) {
    open();
    set_text(QStringLiteral("a\n"));
    ui::set_clipboard_text(std::string());
    answer = accept_all;
    // With the clipboard empty, the insert stops and returns 1, leaving the text as it was and the
    // clipboard-table option off.
    EXPECT_EQ(ed->insert_lines(0), 1);
    EXPECT_EQ(text(), QStringLiteral("a\n"));
    EXPECT_FALSE(ed->options.clipboard_table);
}

// A text of many lines, with blank lines among them, and the same without.
struct t_long_text {
    QString text;
    QString without_blank_lines;
};
t_long_text long_text(int lines) {
    t_long_text t;
    for (int i = 0; i < lines; ++i) {
        const QString line = ui::u8("行 %1 text\n").arg(i);
        t.text += line;
        t.without_blank_lines += line;
        // A spaces-only line follows each line whose index divides by 3. So 30000 lines carry
        // 10000 blank ones and 3000 carry 1000, the counts the kugyo tests expect.
        if (i % 3 == 0) t.text += QStringLiteral("  \n");
    }
    return t;
}

TEST_F(editor_window, a_long_operation_runs_with_the_window_running) {
    open();
    const t_long_text t = long_text(30000);
    set_text(t.text);
    // Read-only is turned on before the run, and the result must keep it.
    form->tb_readonly->click();
    // Posted before the press: it runs in the window's events during the
    // operation.
    bool ran_while_busy = false;
    // The lambda records busy() at the moment it fires; true shows that events ran in the middle
    // of the operation.
    QTimer::singleShot(0, form.get(), [&] { ran_while_busy = ed->busy(); });
    form->sb_kugyo->click();
    EXPECT_TRUE(ran_while_busy);
    EXPECT_FALSE(ed->busy());
    EXPECT_EQ(text(), t.without_blank_lines);
    EXPECT_EQ(status(), ui::u8("10000行を処理しました。"));
    EXPECT_TRUE(ed->modified);
    EXPECT_TRUE(form->Editer->is_modified());
    // The rewritten text has no undo history.
    EXPECT_FALSE(form->Editer->undo_available());
    EXPECT_TRUE(form->Editer->is_read_only());
    EXPECT_EQ(form->Editer->caret(), 0u);
    // The progress bar is back at its minimum.
    EXPECT_EQ(form->ProgressBar1->value(), form->ProgressBar1->minimum());
}

// A big file opened in a shown window holds the file's bytes as they are
// (mixed line ends, bytes that are not CP932), and saves them back unchanged.
TEST_F(editor_window, a_big_file_opened_in_a_shown_window_keeps_its_bytes) {
    open();
    form->show();
    set_text(QStringLiteral("old text"));
    std::string bytes;
    QString expected;
    // The three line ends rotate, so each form appears 10000 times.
    const char* const ends[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < 30000; ++i) {
        bytes += "\x8D\x73 " + std::to_string(i) + ends[i % 3]; // 行 i
        expected += ui::u8("行 ") + QString::number(i) + QStringLiteral("\n");
    }
    bytes += "\x80\xFD";
    // Each stray byte shows as a character of its own, so the screen text can hold them while
    // bytes() keeps the originals.
    expected += QString(QChar(0xF780)) + QChar(0xF7FD);
    const std::string path = dir.write("big.txt", bytes);
    ASSERT_EQ(ed->load_file(path, true), 0);
    // The load has finished by the time load_file returns.
    EXPECT_FALSE(ed->busy());
    EXPECT_TRUE(form->Editer->bytes() == bytes) << "the text as the file holds it";
    EXPECT_TRUE(text() == expected) << "the text as the screen shows it";
    EXPECT_EQ(form->Editer->store().line_count(), 30001u);
    EXPECT_FALSE(ed->modified);
    EXPECT_FALSE(form->Editer->is_modified());
    EXPECT_FALSE(form->Editer->undo_available());
    EXPECT_EQ(form->Editer->caret(), 0u);
    EXPECT_EQ(form->Editer->top_line(), 0u);
    const std::string copy = dir.file("copy.txt");
    // The copy on disk is compared with the loaded bytes.
    ASSERT_EQ(ed->save_file(copy, false), 0);
    EXPECT_EQ(testsupport::temp_dir::read(copy), bytes) << "saved unchanged, byte for byte";
}

// Every line changed: the whole text is written anew, and the text box keeps
// its settings.
TEST_F(editor_window, a_long_text_rewritten_whole_keeps_the_text_box_settings) {
    open();
    const t_long_text t = long_text(20000);
    set_text(t.without_blank_lines);
    // The click turns word wrap off, as the check below expects; the next click turns read-only
    // on.
    form->tb_wordwrap->click();
    form->tb_readonly->click();
    const QFont font = form->Editer->font();
    answer = typed("> ");
    form->sb_insrt_head->click();
    QString expected = QStringLiteral("> ") + t.without_blank_lines;
    // For a\nb\n this gives "> a\n> b\n> ", and chop(2) drops the prefix left after the last line
    // end.
    expected.replace(QStringLiteral("\n"), QStringLiteral("\n> "));
    expected.chop(2);
    EXPECT_EQ(text(), expected);
    EXPECT_EQ(status(), ui::u8("20000行を処理しました。"));
    EXPECT_FALSE(form->Editer->word_wrap());
    EXPECT_TRUE(form->Editer->is_read_only());
    EXPECT_EQ(form->Editer->font(), font);
    EXPECT_EQ(form->Editer->caret(), 0u);
    EXPECT_TRUE(ed->modified);
}

TEST_F(editor_window, a_long_selection_is_replaced_alone) {
    open();
    const t_long_text t = long_text(6000);
    set_text(t.text);
    form->tb_select->click();
    const c_text_store& lines = form->Editer->store();
    form->Editer->set_selection(lines.line_start(1000), lines.line_start(6000));
    const int start = selection_start();
    const int end = selection_end();
    const QString selected = t.text.mid(start, end - start);
    QString expected_middle = selected;
    // Each spaces-only line follows a line end, so replacing the pair drops it. A selection that
    // begins on a blank line has no line end before it, hence the separate check.
    expected_middle.replace(QStringLiteral("\n  \n"), QStringLiteral("\n"));
    if (expected_middle.startsWith(QStringLiteral("  \n"))) expected_middle.remove(0, 3);
    form->sb_kugyo->click();
    EXPECT_EQ(text(), t.text.left(start) + expected_middle + t.text.mid(end));
    // The caret lands just after the replaced part, with no selection left.
    EXPECT_EQ(caret_position(), start + expected_middle.size());
    EXPECT_FALSE(form->Editer->has_selection());
}

TEST_F(editor_window, while_an_operation_runs_others_and_closing_wait) {
    const std::string dropped = dir.write("dropped.txt", "dropped\n");
    open();
    const t_long_text t = long_text(3000);
    set_text(t.text);
    int second = 0;
    // second starts at 0 and closed at true, so the checks below pass only if the timer callback
    // ran.
    bool closed = true;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(ui::path_to_qt(dropped))});
    QTimer::singleShot(0, form.get(), [&] {
        // A second run during the first is refused with -1.
        second = ed->run_operation(2, 0);
        // close() returns false while the operation runs, and the window stays visible.
        closed = form->close();
        // An enter event is sent before the drop, as in a real drag.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Editer->viewport(), &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form->Editer->viewport(), &drop);
    });
    form->sb_kugyo->click();
    EXPECT_EQ(second, -1);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(text(), t.without_blank_lines);
    EXPECT_EQ(status(), ui::u8("1000行を処理しました。"));
    // The dropped file comes after the operation (asking first: the text
    // is changed).
    answer = [](ui::t_request&) { return ui::k_cancel; };
    // The question raised by the drop is cancelled, yet the dropped file still replaces the text
    // within five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(text(), QStringLiteral("dropped\n"), 5000);
}

TEST_F(editor_window, insert_keeps_japanese_cells_as_system_text) {
    open();
    set_text(ui::u8("本\n"));
    ui::set_clipboard_text("\x82\xA0\t\x82\xA2\n"); // あ TAB い
    answer = accept_all;
    // The clipboard row goes in front of the line, with tabs between the cells.
    form->sb_insrt_head->click();
    // shown() gives the system-encoded bytes, so the cells must come back exactly as pasted.
    EXPECT_EQ(shown(), "\x82\xA0\t\x82\xA2\t\x96\x7B\n");
}

} // namespace
