// The editor's text box, offscreen: keys on stored Shift-JIS bytes (double-
// byte characters and CR LF pairs move and delete as one), typing, undo,
// the clipboard, the input method, the mouse and keeping the caret in view.
#include "editor/c_textbox.h"

#include "platform/ui/ui_text.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// A fixed font at 12 pixels makes line heights predictable. The box is shown and focused so that
// key events reach it, and the pending events are processed before each test.
class textbox : public testing::Test {
  protected:
    void SetUp() override {
        box = std::make_unique<c_textbox>();
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(12);
        box->setFont(font);
        box->resize(400, 200);
        box->show();
        box->setFocus();
        QApplication::processEvents();
    }
    // The y of a line's middle in the view (lines of one height, no wrap).
    int line_y(int line) const {
        const int height = QFontMetrics(box->font()).height();
        return line * height + height / 2;
    }
    std::unique_ptr<c_textbox> box;
};

// A key with modifiers, or a text typed.
struct t_key {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* typed = nullptr; // UTF-8
};

// All offsets are in bytes: anchor and caret before the keys, and the wanted bytes, anchor and
// caret after them.
struct t_key_case {
    const char* name;
    std::string text;
    std::size_t anchor, caret;
    std::vector<t_key> keys;
    std::string want;
    std::size_t want_anchor, want_caret;
    bool read_only = false;
};

void PrintTo(const t_key_case& c, std::ostream* os) {
    *os << c.name;
}

class textbox_keys : public textbox, public testing::WithParamInterface<t_key_case> {};

TEST_P(textbox_keys, edit_and_move_by_characters) {
    const t_key_case& c = GetParam();
    box->set_text(c.text);
    box->set_read_only(c.read_only);
    box->set_selection(c.anchor, c.caret);
    for (const t_key& k : c.keys) {
        if (k.typed) {
            // Key events carrying the text, as a keyboard layout sends them.
            for (const QChar ch : QString::fromUtf8(k.typed)) {
                // Each UTF-16 unit goes as one key press with an unknown key and the unit as its
                // text.
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(box.get(), &press);
            }
        } else
            QTest::keyClick(box.get(), k.key, k.modifiers);
    }
    EXPECT_EQ(box->bytes(), c.want);
    EXPECT_EQ(box->anchor(), c.want_anchor);
    EXPECT_EQ(box->caret(), c.want_caret);
    // The text counts as modified exactly when the bytes differ from the starting text.
    EXPECT_EQ(box->is_modified(), c.want != c.text);
}

const auto shift = Qt::ShiftModifier;
const auto ctrl = Qt::ControlModifier;

// In down_keeps_the_column the caret starts at column 3 of "abcd". Down stops at the end of "xy"
// (offset 8), and the second Down goes back to column 3 of "lmnop", at 10 + 3 = 13. In the
// read-only case only Right acts, moving the caret from 1 to 2.
INSTANTIATE_TEST_SUITE_P(
    cases, textbox_keys,
    testing::Values(
        t_key_case{"right_steps_over_crlf", "a\r\nb", 1, 1, {{Qt::Key_Right}}, "a\r\nb", 3, 3},
        t_key_case{"left_steps_over_a_pair",
                   "\x82\xa0\x82\xa2",
                   4,
                   4,
                   {{Qt::Key_Left}},
                   "\x82\xa0\x82\xa2",
                   2,
                   2},
        t_key_case{"lone_lead_is_one_character", "\x82", 0, 0, {{Qt::Key_Right}}, "\x82", 1, 1},
        t_key_case{"backspace_removes_a_pair", "x\x82\xa0", 3, 3, {{Qt::Key_Backspace}}, "x", 1, 1},
        t_key_case{"backspace_joins_crlf_lines", "a\r\nb", 3, 3, {{Qt::Key_Backspace}}, "ab", 1, 1},
        t_key_case{"delete_joins_lf_lines", "a\nb", 1, 1, {{Qt::Key_Delete}}, "ab", 1, 1},
        t_key_case{"return_writes_the_texts_line_end",
                   "a\nb\n",
                   1,
                   1,
                   {{Qt::Key_Return}},
                   "a\n\nb\n",
                   2,
                   2},
        t_key_case{"typing_replaces_the_selection", "hello", 1, 4, {{.typed = "i"}}, "hio", 2, 2},
        t_key_case{"japanese_is_typed_as_shift_jis",
                   "",
                   0,
                   0,
                   {{.typed = "あ漢"}},
                   "\x82\xa0\x8a\xbf",
                   4,
                   4},
        t_key_case{"tab_is_text", "ab", 1, 1, {{Qt::Key_Tab}}, "a\tb", 2, 2},
        t_key_case{"shift_end_selects_to_the_line_end",
                   "ab\r\ncd",
                   0,
                   0,
                   {{Qt::Key_End, shift}},
                   "ab\r\ncd",
                   0,
                   2},
        t_key_case{"down_keeps_the_column",
                   "abcd\r\nxy\r\nlmnop",
                   3,
                   3,
                   {{Qt::Key_Down}, {Qt::Key_Down}},
                   "abcd\r\nxy\r\nlmnop",
                   13,
                   13},
        t_key_case{"ctrl_end_and_shift_ctrl_home",
                   "ab\ncd",
                   1,
                   1,
                   {{Qt::Key_End, ctrl}, {Qt::Key_Home, shift | ctrl}},
                   "ab\ncd",
                   5,
                   0},
        t_key_case{"left_collapses_a_selection", "abcd", 1, 3, {{Qt::Key_Left}}, "abcd", 1, 1},
        t_key_case{"read_only_keeps_the_text",
                   "ab",
                   1,
                   1,
                   {{.typed = "x"}, {Qt::Key_Backspace}, {Qt::Key_Return}, {Qt::Key_Right}},
                   "ab",
                   2,
                   2,
                   true}),
    [](const testing::TestParamInfo<t_key_case>& info) { return std::string(info.param.name); });

TEST_F(textbox, positions_snap_to_characters) {
    box->set_text("a\x82\xa0\r\nb");
    // Offset 2 lies inside the pair at 1..3 and snaps back to 1. Offset 4 lies between the CR at 3
    // and its LF, and snaps to 3.
    box->set_selection(2, 4); // inside the pair, between CR and LF
    EXPECT_EQ(box->anchor(), 1u);
    EXPECT_EQ(box->caret(), 3u);
    // An offset past the end is clamped to the size, 6.
    box->set_caret(100);
    EXPECT_EQ(box->caret(), 6u);
}

// "abc" typed in a row is one undo record, and the Backspace is another. The first undo restores
// "xabc" and the second removes the typed run.
TEST_F(textbox, typing_undoes_as_one_and_redoes) {
    box->set_text("x");
    box->set_caret(1);
    QTest::keyClicks(box.get(), "abc");
    QTest::keyClick(box.get(), Qt::Key_Backspace);
    EXPECT_EQ(box->bytes(), "xab");
    box->undo();
    EXPECT_EQ(box->bytes(), "xabc");
    box->undo();
    EXPECT_EQ(box->bytes(), "x");
    EXPECT_FALSE(box->undo_available());
    box->redo();
    EXPECT_EQ(box->bytes(), "xabc");
    // A replace without undo drops the history.
    box->replace_range(0, 1, "y");
    EXPECT_EQ(box->bytes(), "yabc");
    EXPECT_FALSE(box->undo_available());
}

// The copy carries LF line ends. The pasted "A\r\nB\r" takes the text's LF, giving "A\nB\n".
TEST_F(textbox, clipboard_carries_screen_lines_and_keeps_the_texts_line_end) {
    box->set_text("one\ntwo\nthree");
    box->set_selection(0, 7);
    box->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\ntwo"));
    QApplication::clipboard()->setText(QStringLiteral("A\r\nB\r"));
    box->set_caret(box->bytes().size());
    box->paste();
    EXPECT_EQ(box->bytes(), "one\ntwo\nthreeA\nB\n");
    box->set_selection(0, 4);
    box->cut();
    EXPECT_EQ(box->bytes(), "two\nthreeA\nB\n");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("one\n"));
}

TEST_F(textbox, undecodable_bytes_survive_editing_elsewhere) {
    // Edits made after these bytes leave them exactly as they were.
    const std::string odd = "\x80\xff\x82\x20\xfd";
    box->set_text(odd + "\r\n");
    box->set_caret(box->bytes().size());
    QTest::keyClicks(box.get(), "z");
    EXPECT_EQ(box->bytes(), odd + "\r\nz");
    EXPECT_EQ(box->plain_text().size(), 7); // five bytes as five characters, LF, z
}

// The caret is at 5, one character into the line "cd" that starts at 4.
TEST_F(textbox, input_method_composes_in_place_and_commits_system_text) {
    box->set_text("ab\r\ncd");
    box->set_caret(5);
    QInputMethodEvent compose(QString::fromUtf8("かんじ"), {});
    QApplication::sendEvent(box.get(), &compose);
    EXPECT_EQ(box->bytes(), "ab\r\ncd") << "a composition is not text yet";
    // The input method sees only the caret's line, with the cursor counted in characters.
    EXPECT_EQ(box->inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("cd"));
    EXPECT_EQ(box->inputMethodQuery(Qt::ImCursorPosition).toInt(), 1);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("漢字"));
    QApplication::sendEvent(box.get(), &commit);
    EXPECT_EQ(box->bytes(), "ab\r\nc\x8a\xbf\x8e\x9a"
                            "d");
    // The two kanji are four Shift-JIS bytes inserted at 5, so the caret moves to 5 + 4 = 9.
    EXPECT_EQ(box->caret(), 9u);
    // A replacement of the character before the caret.
    QInputMethodEvent replace;
    // Start -1 and length 1 replace the character before the caret: the second kanji's two bytes
    // become X.
    replace.setCommitString(QStringLiteral("X"), -1, 1);
    QApplication::sendEvent(box.get(), &replace);
    EXPECT_EQ(box->bytes(), "ab\r\nc\x8a\xbfX"
                            "d");
}

TEST_F(textbox, mouse_places_the_caret_and_selects_words) {
    box->set_word_wrap(false);
    box->set_text("first line\r\nsecond word here");
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(2, line_y(1)));
    EXPECT_EQ(box->caret(), 12u);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(2, line_y(0)));
    EXPECT_EQ(box->selection_start(), 0u);
    EXPECT_EQ(box->selection_end(), 12u);
    // The point is just past "second wo" plus a small margin, inside "word", so the double click
    // selects that word.
    const int x = 4 + QFontMetrics(box->font()).horizontalAdvance(QStringLiteral("second wo"));
    QTest::mouseDClick(box->viewport(), Qt::LeftButton, {}, QPoint(x, line_y(1)));
    EXPECT_EQ(box->selected_text(), QStringLiteral("word"));
}

// 1000 lines ending in CR LF leave an empty last line, so the last index is 1000.
TEST_F(textbox, the_caret_stays_in_view) {
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap" : "no wrap");
        box->set_word_wrap(wrap);
        box->set_text(text);
        QTest::keyClick(box.get(), Qt::Key_End, Qt::ControlModifier);
        const std::size_t last = box->store().line_count() - 1;
        EXPECT_LE(box->top_line(), last);
        EXPECT_GT(box->top_line() + static_cast<std::size_t>(box->page_lines()), last);
        // The scroll bar's value equals the top line, measured in lines.
        EXPECT_EQ(box->verticalScrollBar()->value(), static_cast<int>(box->top_line()));
        QTest::keyClick(box.get(), Qt::Key_PageUp);
        // PageUp keeps the caret inside the view.
        EXPECT_GE(box->store().line_of(box->caret()), box->top_line());
        EXPECT_LT(box->store().line_of(box->caret()), last);
        box->set_caret(0);
        EXPECT_EQ(box->top_line(), 0u);
        // The bar scrolls the view by lines.
        box->verticalScrollBar()->setValue(40);
        EXPECT_EQ(box->top_line(), 40u);
    }
}

TEST_F(textbox, a_long_line_wraps_at_the_view_and_scrolls_sideways_without_wrap) {
    // In wrap mode a line of 3000 w's needs no horizontal scrolling, and Down moves to the next
    // row of the same line.
    const std::string text(3000, 'w');
    box->set_word_wrap(true);
    box->set_text(text + "\r\nend");
    EXPECT_EQ(box->horizontalScrollBar()->maximum(), 0);
    QTest::keyClick(box.get(), Qt::Key_Down);
    EXPECT_LT(box->caret(), 3000u) << "Down moves to the next row of the same line";
    EXPECT_GT(box->caret(), 0u);
    box->set_word_wrap(false);
    // Without wrap the horizontal bar gets a range, and moving the caret scrolls it.
    EXPECT_GT(box->horizontalScrollBar()->maximum(), 0);
    box->set_caret(2999);
    EXPECT_GT(box->horizontalScrollBar()->value(), 0);
    box->set_caret(0);
    EXPECT_EQ(box->horizontalScrollBar()->value(), 0);
}

// A line of megabytes is laid out in pieces; the caret must still step by
// whole characters across the pieces' edges, and edits there must land.
TEST_F(textbox, a_very_long_line_is_edited_by_characters_across_its_pieces) {
    std::string pairs;
    for (int i = 0; i < 3000; ++i)
        pairs += "\x82\xa0"; // あ
    // The x is 1 byte and the 3000 pairs are 6000 bytes, so the line is 6001 bytes and each
    // character starts at an odd offset after the x.
    const std::string line = "x" + pairs;
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap" : "no wrap");
        box->set_word_wrap(wrap);
        box->set_text(line + "\r\nnext");
        int presses = 0;
        bool whole = true;
        while (box->caret() < line.size() && presses < 4000) {
            QTest::keyClick(box.get(), Qt::Key_Right);
            ++presses;
            whole = whole && box->caret() % 2 == 1;
        }
        // 3001 presses: one for the x and one for each pair.
        EXPECT_EQ(presses, 3001);
        EXPECT_TRUE(whole) << "the caret stopped inside a pair";
        QTest::keyClick(box.get(), Qt::Key_Right);
        EXPECT_EQ(box->caret(), line.size() + 2) << "then over the CR LF";
        for (presses = 0; box->caret() > 0 && presses < 4000; ++presses)
            QTest::keyClick(box.get(), Qt::Key_Left);
        // Going back takes 3002 presses: the CR LF, 3000 pairs and the x.
        EXPECT_EQ(presses, 3002);
        // Typing at a piece's edge, and Down through the rows of the line.
        box->set_caret(2049);
        QTest::keyClicks(box.get(), "y");
        EXPECT_EQ(box->bytes(),
                  "x" + pairs.substr(0, 2048) + "y" + pairs.substr(2048) + "\r\nnext");
        box->set_caret(0);
        QTest::keyClick(box.get(), Qt::Key_Down);
        EXPECT_GT(box->caret(), 1u);
        EXPECT_LT(box->caret(), line.size());
        QTest::keyClick(box.get(), Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(box->store().line_of(box->caret()), 1u);
    }
}

// Random keys, clicks and pastes on a text with pairs, lone bytes, every
// line end and a line longer than a layout segment: the caret always rests
// on a character's start, and undoing everything gives the text back, redoing
// everything the edited text.
TEST_F(textbox, random_editing_keeps_the_caret_on_characters_and_undo_exact) {
    // The start text holds pairs, a lone lead byte before a CR, a lone CR, bytes that are no
    // character and a tab. The loop then adds 500 pairs and 1000 "w " for a line of 3000 bytes.
    std::string start = "ab\x82\xa0" "c\r\n\x82\r\n\nxy\rz\t\x80\xfd";
    for (int i = 0; i < 1500; ++i)
        start += i % 3 == 0 ? "\x8a\xbf" : "w ";
    start += "\r\nend";
    const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,     Qt::Key_Up,     Qt::Key_Down,
                            Qt::Key_Home,   Qt::Key_End,       Qt::Key_PageUp, Qt::Key_PageDown,
                            Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Return};
    const char* const typed[] = {"q", "漢", "ｶ", " "};
    std::mt19937 random(11);
    for (bool wrap : {true, false}) {
        SCOPED_TRACE(wrap ? "wrap" : "no wrap");
        box->set_word_wrap(wrap);
        box->set_text(start);
        for (int step = 0; step < 400; ++step) {
            // 0–5 press a key, 6–7 type text, 8 pastes, and 9 sets the caret to a random offset
            // that may fall inside a character.
            const unsigned what = random() % 10;
            if (what < 6) {
                const Qt::KeyboardModifiers mods =
                    random() % 3 == 0 ? Qt::ShiftModifier : Qt::NoModifier;
                QTest::keyClick(box.get(), keys[random() % std::size(keys)], mods);
            } else if (what < 8) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                                QString::fromUtf8(typed[random() % std::size(typed)]));
                QApplication::sendEvent(box.get(), &press);
            } else if (what < 9) {
                QApplication::clipboard()->setText(QStringLiteral("p\nあ"));
                box->paste();
            } else {
                box->set_caret(random() % (box->bytes().size() + 1));
            }
            // The character starts as the screen conversion reads the text.
            const c_text_store& store = box->store();
            for (const std::size_t at : {box->caret(), box->anchor()}) {
                const std::size_t line = store.line_of(at);
                std::vector<std::size_t> starts;
                // The character starts come from the same conversion that builds the shown line.
                ui::to_qt_mapped(store.line_text(line), store.line_start(line), starts);
                ASSERT_TRUE(std::binary_search(starts.begin(), starts.end(), at))
                    << "step " << step << ": offset " << at << " is inside a character";
            }
        }
        const std::string edited = box->bytes();
        while (box->undo_available())
            box->undo();
        EXPECT_TRUE(box->bytes() == start) << "undoing everything";
        EXPECT_FALSE(box->is_modified());
        // The guard bounds the redo loop in case redo stops before the edited text is reached.
        for (int guard = 0; guard < 1000 && box->bytes() != edited; ++guard)
            box->redo();
        EXPECT_TRUE(box->bytes() == edited) << "redoing everything";
    }
}

// The wheel scrolls by rows: the rows of a wrapped line taller than the
// view can be scrolled through; the bar's end shows the text's end.
TEST_F(textbox, the_wheel_scrolls_through_the_rows_of_a_tall_wrapped_line) {
    box->set_word_wrap(true);
    box->set_text(std::string(20000, 'w') + "\r\nlast");
    // -120 is one wheel notch down.
    QWheelEvent down(QPointF(10, 10), box->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box->viewport(), &down);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(2, line_y(0)));
    EXPECT_GT(box->caret(), 0u) << "the top row is no longer the line's first";
    EXPECT_LT(box->caret(), 20000u);
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    // After scrolling to the bar's maximum, a click near the view's bottom must land on the last
    // line.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {},
                      QPoint(2, box->viewport()->height() - 2));
    EXPECT_EQ(box->store().line_of(box->caret()), 1u) << "the last line is in view";
}

// The view's top in a late segment of a long line that an edit then cuts
// short: the view falls back to rows that exist.
TEST_F(textbox, cutting_a_long_line_under_the_view_keeps_the_view_on_existing_rows) {
    std::string text(12000, 'v');
    for (int i = 0; i < 100; ++i)
        text += "\r\nline";
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrap" : "no wrap");
        box->set_word_wrap(wrap);
        box->set_text(text);
        // The caret at 11000 brings a late part of the long line into view before the delete.
        box->set_caret(11000);
        box->set_selection(100, 11990);
        QTest::keyClick(box.get(), Qt::Key_Delete);
        // The delete removes 11890 of the 12000 v's, leaving 110.
        EXPECT_EQ(box->bytes().substr(0, 112), std::string(110, 'v') + "\r\n");
        box->repaint();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(box.get(), Qt::Key_Down);
        EXPECT_GE(box->store().line_of(box->caret()), 1u);
        // A click at the top must land on a row that still exists.
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(2, line_y(0)));
        EXPECT_LE(box->store().line_of(box->caret()), 1u);
    }
}

TEST_F(textbox, modified_follows_edits_undo_back_to_the_saved_text_and_new_texts) {
    std::vector<bool> seen;
    // seen records every value the modificationChanged signal sends, in order.
    QObject::connect(box.get(), &c_textbox::modificationChanged,
                     [&](bool on) { seen.push_back(on); });
    box->set_text("a");
    box->set_caret(1);
    QTest::keyClicks(box.get(), "b");
    EXPECT_TRUE(box->is_modified());
    box->undo();
    EXPECT_FALSE(box->is_modified()) << "back at the text as it was set";
    box->redo();
    EXPECT_TRUE(box->is_modified());
    // This marks the saved point, and the next typing starts a new undo record.
    box->set_modified(false); // saved here
    QTest::keyClicks(box.get(), "c");
    EXPECT_EQ(box->bytes(), "abc");
    box->undo();
    EXPECT_EQ(box->bytes(), "ab") << "typing after a save starts a new record";
    EXPECT_FALSE(box->is_modified());
    box->replace_range(0, 1, "x");
    EXPECT_TRUE(box->is_modified());
    box->set_text("c");
    EXPECT_FALSE(box->is_modified());
    // The eight changes, in order: b typed, undo, redo, marked saved, c typed, undo back to the
    // saved text, replace_range, set_text.
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false, true, false}));
}

TEST_F(textbox, text_dropped_from_another_program_goes_where_it_is_dropped) {
    box->set_word_wrap(false);
    box->set_text("first\nsecond");
    QMimeData text;
    text.setText(QStringLiteral("A\nB"));
    const QPoint at(2, line_y(1));
    QDragEnterEvent enter(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &drop);
    EXPECT_EQ(box->bytes(), "first\nA\nBsecond");
    EXPECT_EQ(box->selected_text(), QStringLiteral("A\nB"));

    // Files are not text for the box, nor is anything in read-only mode.
    QMimeData files;
    // URLs make the data files even though it also carries text, so the box refuses it.
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/x.txt"))});
    files.setText(QStringLiteral("/tmp/x.txt"));
    QDragEnterEvent file_enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &file_enter);
    EXPECT_FALSE(file_enter.isAccepted());
    box->set_read_only(true);
    // In read-only mode the drop changes nothing.
    QDropEvent read_only_drop(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &read_only_drop);
    EXPECT_EQ(box->bytes(), "first\nA\nBsecond");
}

} // namespace
