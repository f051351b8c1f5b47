// Loading, saving, closing, settings, dropped files and hints of the editor
// window.
#include "editor/c_filedrop.h"
#include "editor/c_updown.h"
#include "editor/editor_factory.h"
#include "explorer/c_pathtree.h"
#include "foundation/c_strings4.h"
#include "frame/window_factory.h"
#include "platform/profile_file.h"
#include "platform/ui/ui_text.h"
#include "window_fixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <filesystem>

namespace {

using edtest::editor_window;
using testsupport::temp_dir;

// Every byte value from 0 to 255 appears once, in order, followed by a CR LF, for 258 bytes in
// all. The round trip therefore covers NUL, control bytes and every possible lead and trail byte.
std::string all_bytes() {
    std::string s;
    for (int b = 0; b < 256; ++b)
        s += static_cast<char>(b);
    return s + "\r\n";
}

// One round-trip case. The name labels the generated test and its failures, and the bytes are both
// what is written to the file and what must come back.
struct stored_row {
    const char* name;
    std::string bytes;
};

// Failures name the row.
void PrintTo(const stored_row& row, std::ostream* os) {
    *os << row.name;
}

// The editor window fixture, run once per stored_row.
class editor_round_trip : public editor_window, public testing::WithParamInterface<stored_row> {};

// Opened and saved unchanged, a file comes back byte for byte.
TEST_P(editor_round_trip, open_then_save_keeps_every_byte) {
    // The row's bytes go to disk unchanged, and the returned path is used both to open the file
    // and for the final byte comparison.
    const std::string path = dir.write("text.txt", GetParam().bytes);
    open(path);
    // Loading alone must not mark the text as changed, or the save and close paths would start
    // asking questions.
    EXPECT_FALSE(ed->modified);
    EXPECT_EQ(form->windowTitle(), ui::path_to_qt(path));
    // The name is remembered from the open, so a plain save writes in place.
    form->tb_save->click();
    EXPECT_TRUE(seen.empty()); // the remembered name: no dialog
    // The comparison is byte for byte, so any normalising of line ends or re-encoding of invalid
    // CP932 bytes would fail here.
    EXPECT_EQ(temp_dir::read(path), GetParam().bytes);
}

// Test names come from the row names, so each name must be unique and usable as an identifier.
INSTANTIATE_TEST_SUITE_P(
    files, editor_round_trip,
    testing::Values(stored_row{"sjis_crlf", "\x82\xA0\x82\xA2\r\nabc\r\n"},
                    stored_row{"lf_only", "line1\nline2\n"},
                    stored_row{"cr_only", "line1\rline2\r"},
                    stored_row{"mixed_no_final_end", "a\r\nb\nc\rd"},
                    // Bytes that are no CP932 character, a lone lead byte at the end.
                    stored_row{"invalid_cp932", "\x80\xA0\xFD\xFE\xFF\x82\r\n\x85\x40 \x81"},
                    stored_row{"every_byte", all_bytes()}, stored_row{"empty", ""},
                    stored_row{"tabs_and_blank_lines", "\ta\t\r\n\r\n\r\n  \r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each CR LF, lone CR and LF is expected to appear as one LF in the shown bytes. The Shift-JIS
// pair stays as bytes there and decodes to one character in the Qt text.
TEST_F(editor_window, shown_text_has_lf_only) {
    open(dir.write("t.txt", "a\r\nb\rc\n\x82\xA0"));
    EXPECT_EQ(shown(), "a\nb\nc\n\x82\xA0");
    EXPECT_EQ(text(), ui::u8("a\nb\nc\nあ"));
}

// The file ends its lines with LF only, so the line typed and ended with Return is saved with LF
// and not with CR LF.
TEST_F(editor_window, typed_lines_follow_the_files_line_ends) {
    const std::string path = dir.write("lf.txt", "one\ntwo\n");
    open(path);
    // The caret goes to the stored size (8), after the final LF, so the typed word begins a new
    // line.
    form->Editer->set_caret(form->Editer->bytes().size());
    QTest::keyClicks(form->Editer, "three");
    QTest::keyClick(form->Editer, Qt::Key_Return);
    EXPECT_TRUE(ed->modified);
    form->mm_save->trigger();
    EXPECT_EQ(temp_dir::read(path), "one\ntwo\nthree\n");
    EXPECT_FALSE(ed->modified);
}

TEST_F(editor_window, open_command_loads_the_chosen_file) {
    const std::string first = dir.write("first.txt", "1\r\n");
    const std::string second = dir.write("second.txt", "2\r\n");
    open(first);
    // The answer callback stands in for the dialog replies. Anything other than the open dialog is
    // cancelled, so an unexpected question is not accepted.
    answer = [&](ui::t_request& r) {
        if (r.kind != ui::request_kind::open_files) return ui::k_cancel;
        EXPECT_FALSE(r.multi);
        r.files = {ui::path_to_qt(second)};
        return ui::k_ok;
    };
    form->tb_open->click();
    EXPECT_EQ(text(), QStringLiteral("2\n"));
    EXPECT_EQ(ed->data_file, second);
    EXPECT_EQ(form->windowTitle(), ui::path_to_qt(second));
}

// A name that does not exist empties the text, but the editor keeps its previous file name.
TEST_F(editor_window, open_command_on_a_missing_name_clears_and_keeps_the_name) {
    const std::string first = dir.write("first.txt", "keep\r\n");
    open(first);
    // Every request is answered OK with the missing name.
    answer = [&](ui::t_request& r) {
        r.files = {ui::path_to_qt(dir.file("missing.txt"))};
        return ui::k_ok;
    };
    form->mm_open->trigger();
    EXPECT_EQ(text(), QString());
    EXPECT_EQ(ed->data_file, first);
}

// A folder is used as the chosen file so that reading it fails.
TEST_F(editor_window, unreadable_file_leaves_the_text_and_reports) {
    open(dir.write("first.txt", "keep\r\n"));
    const std::string folder = dir.file("a_folder");
    std::filesystem::create_directory(folder);
    answer = [&](ui::t_request& r) {
        r.files = {ui::path_to_qt(folder)};
        return ui::k_ok;
    };
    form->mm_open->trigger();
    EXPECT_EQ(text(), QStringLiteral("keep\n"));
    // The failure message carries code -2, and neither the text nor the remembered name changes.
    EXPECT_EQ(status(), ui::u8("失敗しました(-2)。"));
    EXPECT_EQ(ed->data_file, dir.file("first.txt"));
    // An empty name gives -1, a different code from the -2 for a path that cannot be read.
    EXPECT_EQ(ed->load_file(std::string(), true), -1);
}

TEST_F(editor_window, opening_over_changed_text_asks_first) {
    const std::string first = dir.write("first.txt", "old\r\n");
    const std::string second = dir.write("second.txt", "new\r\n");
    open(first);
    // After a load the caret is at offset 0, so the x goes before "old", as the saved bytes below
    // show.
    QTest::keyClicks(form->Editer, "x");
    answer = [&](ui::t_request& r) {
        if (r.kind == ui::request_kind::open_files) r.files = {ui::path_to_qt(second)};
        return ui::k_ok; // Yes: save the changed text first
    };
    form->mm_open->trigger();
    // The requests arrive in order: the open dialog first (seen[0]), then the question about
    // saving. The file is chosen before the question is asked.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].kind, ui::request_kind::question);
    EXPECT_EQ(seen[1].text, ui::u8("データが変更されています。\n保存しますか？"));
    // The changed text is saved with the file's own CR LF ending before the second file replaces
    // it.
    EXPECT_EQ(temp_dir::read(first), "xold\r\n");
    EXPECT_EQ(text(), QStringLiteral("new\n"));
}

TEST_F(editor_window, save_as_asks_for_a_name_and_remembers_it) {
    // With no path, a new unnamed text is opened.
    open();
    // The text is set with an LF. A text without line ends of its own saves with CR LF, so "a\nb"
    // is written as "a\r\nb".
    set_text(QStringLiteral("a\nb"));
    const std::string target = dir.file("saved.txt");
    answer = [&](ui::t_request& r) {
        EXPECT_EQ(r.kind, ui::request_kind::save_file);
        r.files = {ui::path_to_qt(target)};
        return ui::k_ok;
    };
    // A new text has no name: plain save asks as well.
    form->tb_save->click();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(temp_dir::read(target), "a\r\nb");
    EXPECT_EQ(ed->data_file, target);
    EXPECT_EQ(form->windowTitle(), ui::path_to_qt(target));
    // Save As asks even when a name is known, so the request count grows to 2.
    form->mm_save_as->trigger();
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(editor_window, failed_save_reports_and_keeps_the_name) {
    const std::string first = dir.write("first.txt", "x");
    open(first);
    answer = [&](ui::t_request& r) {
        // The folder does not exist, so the write fails.
        r.files = {ui::path_to_qt(dir.file("no_such_folder/x.txt"))};
        return ui::k_ok;
    };
    form->tb_save_as->click();
    EXPECT_EQ(status(), ui::u8("失敗しました(-2)。"));
    EXPECT_EQ(ed->data_file, first);
    answer = nullptr; // cancelled: nothing written, nothing reported anew
    form->tb_save_as->click();
    // Neither attempt touched the file that was opened.
    EXPECT_EQ(temp_dir::read(first), "x");
}

// One close case. The change flag types "new " first, the reply answers every request, asked says
// whether a question is expected, and saved says whether the file should hold the edit.
struct close_row {
    const char* name;
    bool change;
    int reply;
    bool asked;
    bool saved;
};

// Failures name the row.
void PrintTo(const close_row& row, std::ostream* os) {
    *os << row.name;
}

class editor_close : public editor_window, public testing::WithParamInterface<close_row> {};

TEST_P(editor_close, changed_text_asks_to_save) {
    const close_row& r = GetParam();
    const std::string path = dir.write("c.txt", "text\r\n");
    open(path);
    // Typing at caret 0 turns "text\r\n" into "new text\r\n".
    if (r.change) QTest::keyClicks(form->Editer, "new ");
    answer = [&](ui::t_request&) { return r.reply; };
    close_window();
    // Unchanged text closes without asking anything.
    ASSERT_EQ(seen.size(), r.asked ? 1u : 0u);
    if (r.asked) {
        EXPECT_EQ(seen[0].kind, ui::request_kind::question);
        // The question is captioned with the file's path.
        EXPECT_EQ(seen[0].caption, ui::path_to_qt(path));
    }
    EXPECT_EQ(temp_dir::read(path), r.saved ? "new text\r\n" : "text\r\n");
}

INSTANTIATE_TEST_SUITE_P(replies, editor_close,
                         testing::Values(close_row{"changed_yes", true, ui::k_ok, true, true},
                                         close_row{"changed_no", true, ui::k_cancel, true, false},
                                         close_row{"unchanged", false, ui::k_ok, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The result is a key's value from the Vantrel2 section of a settings file. "(missing)" serves
// both as the default and as the starting value, so an absent key can be told apart from an empty
// value.
std::string ini_value(const std::string& file, const char* key) {
    platform::profile_file f;
    f.load(file.c_str());
    std::string v = "(missing)";
    f.get_string("Vantrel2", key, "(missing)", v);
    return v;
}

TEST_F(editor_window, missing_settings_keep_the_defaults_and_are_written_at_close) {
    open();
    const std::string ini = dir.file("Vantrel2.ini");
    // -3 is expected when there is no settings file, and the defaults remain: foreground 0 (black)
    // and background 0xFFFFFF (white).
    EXPECT_EQ(ed->read_editor_settings(), -3);
    EXPECT_EQ(ed->foreground(), 0u);
    EXPECT_EQ(ed->background(), 0xFFFFFFu);
    EXPECT_EQ(form->Editer->palette().color(QPalette::Base), QColor(Qt::white));
    // The expected font family is whatever usable_family picks for the default name.
    EXPECT_EQ(form->Editer->font().family(), TWVantrel2::usable_family(ui::u8("ＭＳ ゴシック")));
    EXPECT_EQ(ed->find.find_history_max, 20);
    EXPECT_EQ(ed->find.replace_history_max, 20);
    EXPECT_FALSE(ed->find_dialog_rect.valid);
    EXPECT_EQ(ed->find.data_file, dir.file("ReplaceWord.txt"));
    close_window();
    // Colours are written in decimal: 0xFFFFFF becomes 16777215.
    EXPECT_EQ(ini_value(ini, "ColorBG"), "16777215");
    EXPECT_EQ(ini_value(ini, "ColorFG"), "0");
    EXPECT_EQ(ini_value(ini, "FindHistMax"), "20");
    EXPECT_EQ(ini_value(ini, "FindDataFile"), dir.file("ReplaceWord.txt"));
    // Written only when there is something to write.
    EXPECT_EQ(ini_value(ini, "FindHistCount"), "(missing)");
    EXPECT_EQ(ini_value(ini, "FindDlgRect"), "(missing)");
    // The base's own keys went to the same file.
    EXPECT_NE(ini_value(ini, "Width"), "(missing)");
}

TEST_F(editor_window, stored_settings_are_restored_and_written_back_in_order) {
    // ColorFG=255 must come out as QColor(255,0,0) and ColorBG=65280 (0xFF00) as QColor(0,255,0).
    // Red is therefore the low byte and green the next one.
    const std::string ini = dir.write("Vantrel2.ini", "[Vantrel2]\r\n"
                                                      "ColorFG=255\r\n"
                                                      "ColorBG=65280\r\n"
                                                      "FontSize=14\r\n"
                                                      "FindHistMax=5\r\n"
                                                      "FindHistCount=3\r\n"
                                                      "FindHist00=\"newest\"\r\n"
                                                      "FindHist01=\"\"\r\n"
                                                      "FindHist02=\"oldest\"\r\n"
                                                      "RepHistCount=1\r\n"
                                                      "RepHist00=\"\x82\xA0\"\r\n"
                                                      "FindDataFile=\"/x/words.txt\"\r\n"
                                                      "FindDlgRect=1\r\n"
                                                      "FindDlgLeft=11\r\n"
                                                      "FindDlgTop=12\r\n"
                                                      "FindDlgWidth=300\r\n"
                                                      "FindDlgHeight=200\r\n");
    open();
    EXPECT_EQ(form->Editer->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(form->Editer->palette().color(QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(form->sb_color_fg->palette().color(QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(form->sb_color_bg->palette().color(QPalette::ButtonText), QColor(0, 255, 0));
    EXPECT_EQ(form->Editer->font().pointSize(), 14);
    EXPECT_EQ(ed->find.find_history_max, 5);
    ASSERT_TRUE(ed->find.find_history);
    EXPECT_EQ(ed->find.find_history->maximum(), 5);
    // FindHistCount says 3, but the empty FindHist01 is dropped, leaving two entries.
    ASSERT_EQ(ed->find.find_history->count(), 2);
    EXPECT_STREQ(ed->find.find_history->entry(0), "newest");
    EXPECT_STREQ(ed->find.find_history->entry(1), "oldest");
    ASSERT_TRUE(ed->find.replace_history);
    EXPECT_STREQ(ed->find.replace_history->entry(0), "\x82\xA0");
    EXPECT_EQ(ed->find.data_file, "/x/words.txt");
    EXPECT_TRUE(ed->find_dialog_rect.valid);
    EXPECT_EQ(ed->find_dialog_rect.left, 11);
    EXPECT_EQ(ed->find_dialog_rect.height, 200);

    // The new search goes to the front of the history.
    ed->find.add_find("latest");
    close_window();
    // On writing, "latest" comes first, then the older entries in order. The maximum is 5, so
    // nothing falls off, and the dropped empty entry stays gone.
    EXPECT_EQ(ini_value(ini, "FindHistCount"), "3");
    EXPECT_EQ(ini_value(ini, "FindHist00"), "latest");
    EXPECT_EQ(ini_value(ini, "FindHist01"), "newest");
    EXPECT_EQ(ini_value(ini, "FindHist02"), "oldest");
    EXPECT_EQ(ini_value(ini, "RepHist00"), "\x82\xA0");
    EXPECT_EQ(ini_value(ini, "FontSize"), "14");
    EXPECT_EQ(ini_value(ini, "FindDlgWidth"), "300");
    EXPECT_EQ(ini_value(ini, "ColorBG"), "65280");
}

TEST_F(editor_window, a_dropped_file_is_loaded) {
    const std::string first = dir.write("first.txt", "old\r\n");
    const std::string dropped = dir.write("dropped.txt", "dropped\n");
    open(first);
    QMimeData data;
    // The folder comes first in the list so that skipping it is checked.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir.path())),
                  QUrl::fromLocalFile(ui::path_to_qt(dropped))});
    // The drag and drop events are sent to the text box's viewport, not to the window.
    QWidget* target = form->Editer->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The load runs only once posted events are processed; the next test shows it does not happen
    // inside the drop itself.
    QApplication::processEvents();
    // The folder is passed over; the first file is loaded and remembered.
    EXPECT_EQ(text(), QStringLiteral("dropped\n"));
    EXPECT_EQ(ed->data_file, dropped);
    EXPECT_EQ(form->windowTitle(), ui::path_to_qt(dropped));
    EXPECT_TRUE(seen.empty());
}

TEST_F(editor_window, a_drop_over_changed_text_asks_first) {
    const std::string first = dir.write("first.txt", "old\r\n");
    const std::string dropped = dir.write("dropped.txt", "dropped\n");
    open(first);
    QTest::keyClicks(form->Editer, "x");
    // Cancel stands for "No", so the changed text is dropped unsaved.
    answer = [](ui::t_request&) { return ui::k_cancel; }; // No: do not save
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(ui::path_to_qt(dropped))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->Editer->viewport(), &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->Editer->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_TRUE(seen.empty()); // not asked inside the drop itself
    QApplication::processEvents();
    // The question appears only after the posted events run.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, ui::request_kind::question);
    EXPECT_EQ(text(), QStringLiteral("dropped\n"));
    // The dropped file is loaded and the first file keeps its old bytes.
    EXPECT_EQ(temp_dir::read(first), "old\r\n");
}

TEST_F(editor_window, dropped_text_is_not_taken_as_a_file) {
    open();
    QMimeData data;
    data.setText(QString::fromStdString(dir.write("named.txt", "x")));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Plain text that names a path gives no file entries.
    EXPECT_FALSE(c_filedrop::entries_of(&data));
    QApplication::sendEvent(form->Editer->viewport(), &enter);
    QDragLeaveEvent leave;
    QApplication::sendEvent(form->Editer->viewport(), &leave);
    QApplication::processEvents();
    // No file was taken from the text.
    EXPECT_TRUE(ed->data_file.empty());
}

TEST_F(editor_window, hints_show_in_the_first_pane) {
    open();
    // Each control is paired with the hint expected in the first status pane.
    struct {
        QWidget* control;
        const char* hint;
    } rows[] = {{form->sb_top, "テキストの先頭へ"},
                {form->ud_timer, "自動スクロールの間隔（秒）"},
                {form->tb_wordwrap, "ウィンドウの幅での折り返し"},
                {form->sb_kugyo, "半角／全角の空白やTABだけの行を除去する"},
                {form->sb_colmn, "行を何列かに複製する"}};
    for (const auto& row : rows) {
        // An Enter event on a control shows its hint, and a Leave event empties the pane.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(row.control, &enter);
        EXPECT_EQ(form->status_panes[0]->text(), ui::u8(row.hint));
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->sb_colmn, &leave);
    EXPECT_EQ(form->status_panes[0]->text(), QString());
}

TEST_F(editor_window, factory_opens_and_destroys_on_failure) {
    // Registering fills the factory's open_editor entry.
    editor::register_windows(window_factory());
    ASSERT_TRUE(window_factory().open_editor);
    const std::string path = dir.write("f.txt", "factory\r\n");
    QWidget* made = nullptr;
    // 0 means success. made receives a new top-level window that the caller then owns, here
    // through a unique_ptr.
    ASSERT_EQ(window_factory().open_editor(main, path, made), 0);
    std::unique_ptr<QWidget> owned(made);
    auto* window = dynamic_cast<TWVantrel2*>(made);
    ASSERT_NE(window, nullptr);
    // The window has no Qt parent, so nothing else deletes it.
    EXPECT_EQ(window->parent(), nullptr);
    EXPECT_EQ(window->Editer->plain_text(), QStringLiteral("factory\n"));
    // The window's controller is tied to the controller passed to the factory.
    EXPECT_EQ(window->controller()->parent, &main);

    c_formctrl no_folders; // the base's opening fails without folders
    // The pointer is set to a non-null value, never dereferenced, so the test can see the failing
    // call reset it.
    QWidget* failed = reinterpret_cast<QWidget*>(1);
    // A failed open gives -2 and leaves no window behind.
    EXPECT_EQ(window_factory().open_editor(no_folders, path, failed), -2);
    EXPECT_EQ(failed, nullptr);
}

} // namespace
