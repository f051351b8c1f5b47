// The option dialogs of the text operations: what they show, what they copy
// back on OK (and only then), and the file property list.
#include "editor/TDEibun.h"
#include "editor/TDHtmlTxt.h"
#include "editor/TDInsStr.h"
#include "editor/TDProperty.h"
#include "editor/TDSameLine.h"
#include "editor/TDStringInput.h"
#include "editor/TDValue.h"
#include "editor/TDZenHan.h"
#include "editor/c_updown.h"
#include "platform/ui/ui_clipboard.h"
#include "platform/ui/ui_text.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using edtest::dialog_as;
using edtest::editor_window;

// One row per option dialog: the tool button of the main form that opens it, a change made to one
// control, and a check that tells whether that change reached the editor's options.
struct copy_row {
    const char* name;
    // Pointer to a member of TWVantrel2, applied to the test's form with ->* so one table can name
    // a different opener per row.
    QToolButton* TWVantrel2::*button;
    // Changes the controls of the dialog under test; false when the request
    // is another dialog.
    std::function<bool(QDialog*)> change;
    // The options differ from the defaults in the changed place.
    std::function<bool(const t_operation_options&)> changed;
};

// Failures name the row.
void PrintTo(const copy_row& row, std::ostream* os) {
    *os << row.name;
}

// Parameterised fixture; each instance runs the editor window with one copy_row.
class dialog_copy_back : public editor_window, public testing::WithParamInterface<copy_row> {};

// The same command runs twice, its dialog answered cancel first and OK second, so a dialog that
// copied its controls back whatever the answer fails at the first check.
TEST_P(dialog_copy_back, only_on_ok) {
    const copy_row& r = GetParam();
    open();
    set_text(QStringLiteral("a\n"));
    // Starts as cancel so the first click shows that a cancelled dialog leaves the options at
    // their defaults.
    int reply = ui::k_cancel;
    // Counts only the requests the row's change accepted, so each click must show the row's dialog
    // exactly once.
    int changed_dialogs = 0;
    answer = [&](ui::t_request& q) {
        if (q.kind == ui::request_kind::dialog && r.change(q.dialog)) {
            ++changed_dialogs;
            return reply;
        }
        // A string input asked for afterwards gets "s", so the operation has text to work with;
        // the insert row expects this string in its options.
        if (auto* d = dialog_as<TDStringInput>(q)) d->Edit1->setText(QStringLiteral("s"));
        return ui::k_ok;
    };
    (form.get()->*r.button)->click();
    EXPECT_EQ(changed_dialogs, 1);
    EXPECT_FALSE(r.changed(ed->options)) << "cancel copied the options back";
    // Only the answer changes; the second click makes the same control change as the first.
    reply = ui::k_ok;
    (form.get()->*r.button)->click();
    EXPECT_EQ(changed_dialogs, 2);
    EXPECT_TRUE(r.changed(ed->options)) << "OK did not copy the options back";
}

// Builds a row's change function: dynamic_cast yields null for a dialog of another type, which
// returns false so the request falls through to the test's default answer; for a D it applies f
// and reports true.
template <class D, class F> std::function<bool(QDialog*)> on(F f) {
    return [f](QDialog* d) {
        auto* dialog = dynamic_cast<D*>(d);
        if (!dialog) return false;
        f(*dialog);
        return true;
    };
}

// Each row moves one control away from its default, e.g. zenHan unticks the Kana box and then
// expects width[3] to be false; test names come from the row names.
INSTANTIATE_TEST_SUITE_P(
    dialogs, dialog_copy_back,
    testing::Values(copy_row{"sameline", &TWVantrel2::sb_sameline,
                             on<TDSameLine>([](TDSameLine& d) { d.ck_zenhan->setChecked(true); }),
                             [](const t_operation_options& o) { return o.same_line[1]; }},
                    copy_row{"zenHan", &TWVantrel2::sb_zenHan,
                             on<TDZenHan>([](TDZenHan& d) { d.ck_Kana->setChecked(false); }),
                             [](const t_operation_options& o) { return !o.width[3]; }},
                    copy_row{"htmltxt", &TWVantrel2::sb_htmltxt,
                             on<TDHtmlTxt>([](TDHtmlTxt& d) { d.ck_ConvKanji->setChecked(true); }),
                             [](const t_operation_options& o) { return o.html[4]; }},
                    copy_row{"eibun", &TWVantrel2::sb_eibun,
                             on<TDEibun>([](TDEibun& d) { d.ck_Bracket3->setChecked(true); }),
                             [](const t_operation_options& o) { return o.eibun[5]; }},
                    copy_row{"colmn", &TWVantrel2::sb_colmn,
                             on<TDValue>([](TDValue& d) { d.Edit1->setText(QStringLiteral("7")); }),
                             [](const t_operation_options& o) { return o.column_count == 7; }},
                    copy_row{"insert_source", &TWVantrel2::sb_insrt_head,
                             on<TDInsStr>([](TDInsStr& d) { d.rb_input->setChecked(true); }),
                             [](const t_operation_options& o) {
                                 // rb_input gives insert_source 1, and the string must be the "s"
                                 // typed into the string input, so both dialogs' results reach the
                                 // options.
                                 return o.insert_source == 1 && o.insert_string == "s";
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

// sb_zenHan and sb_hanZen both open TDZenHan with one caption; the Kana box unticked at the first
// opening is unticked at the second, so both directions read and write one width array.
TEST_F(editor_window, width_options_are_shared_by_both_directions) {
    open();
    set_text(QStringLiteral("a\n"));
    std::vector<std::array<bool, 6>> shown;
    answer = [&](ui::t_request& r) {
        auto* d = dialog_as<TDZenHan>(r);
        EXPECT_NE(d, nullptr);
        EXPECT_EQ(r.caption, ui::u8("全角←→半角"));
        std::array<bool, 6> flags{};
        // get_options reports what the controls hold before the change below.
        d->get_options(flags);
        shown.push_back(flags);
        d->ck_Kana->setChecked(false);
        return ui::k_ok;
    };
    form->sb_zenHan->click();
    form->sb_hanZen->click();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], (std::array<bool, 6>{true, true, true, true, true, true}));
    EXPECT_EQ(shown[1], (std::array<bool, 6>{true, true, true, false, true, true}));
}

TEST_F(editor_window, html_dialog_shows_the_br_flag_inverted) {
    open();
    set_text(QStringLiteral("a\n"));
    // Starts true so the check below passes only if the handler ran and read an unticked box.
    bool br_box_at_open = true;
    std::array<bool, 13> first{};
    answer = [&](ui::t_request& r) {
        auto* d = dialog_as<TDHtmlTxt>(r);
        br_box_at_open = d->ck_BR->isChecked();
        std::array<bool, 13> flags{};
        d->get_options(flags);
        first = flags;
        d->ck_BR->setChecked(true);
        return ui::k_ok;
    };
    form->sb_htmltxt->click();
    EXPECT_FALSE(br_box_at_open);
    // Index 12 reads true here while ck_BR is unticked, so get_options reports the stored sense of
    // the flag rather than the box's state.
    EXPECT_EQ(first, (std::array<bool, 13>{true, true, false, false, false, true, true, true, true,
                                           true, true, true, true}));
    EXPECT_FALSE(ed->options.html[12]); // ticked: no break at <BR>
}

// TDValue's label reads "min-max(current)" and both tool tips repeat it; the value typed before OK
// becomes the current value at the next opening.
TEST_F(editor_window, value_dialog_shows_range_and_the_last_value) {
    open();
    set_text(QStringLiteral("a\n"));
    std::vector<QString> labels;
    answer = [&](ui::t_request& r) {
        auto* d = dialog_as<TDValue>(r);
        EXPECT_EQ(r.caption, ui::u8("行を何列かに複製する"));
        labels.push_back(d->Label1->text());
        EXPECT_EQ(d->Edit1->toolTip(), d->Label1->text());
        EXPECT_EQ(d->UpDown1->toolTip(), d->Label1->text());
        EXPECT_EQ(d->UpDown1->minimum(), 2);
        EXPECT_EQ(d->UpDown1->maximum(), 100);
        d->Edit1->setText(QStringLiteral("5"));
        return ui::k_ok;
    };
    form->sb_colmn->click();
    form->sb_colmn->click();
    EXPECT_EQ(labels,
              (std::vector<QString>{QStringLiteral("2-100(2)"), QStringLiteral("2-100(5)")}));
}

// The up-down arrows keep to the range, but value() parses the typed text without clamping it, and
// gives 0 for text that is not a number or is empty.
TEST(TDValue, takes_the_typed_text_as_it_is) {
    TDValue d;
    // Range 2 to 100 with 100 as the value, so the first up click has nowhere to go.
    d.set_value(2, 100, 100);
    d.UpDown1->up_button()->click(); // the arrows stay inside the range
    EXPECT_EQ(d.value(), 100);
    d.UpDown1->down_button()->click();
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("99"));
    d.Edit1->setText(QStringLiteral("150"));
    // 150 lies above the maximum of 100 and still comes back unchanged.
    EXPECT_EQ(d.value(), 150);
    d.Edit1->setText(QStringLiteral("x7"));
    EXPECT_EQ(d.value(), 0);
    d.Edit1->clear();
    EXPECT_EQ(d.value(), 0);
}

// The radio choice and string made for the head insertion are offered again by the rear insertion:
// the second TDInsStr opens on input and the string input opens holding "#".
TEST_F(editor_window, insert_dialog_remembers_the_source_and_the_string) {
    open();
    set_text(QStringLiteral("a\n"));
    std::vector<QString> log;
    answer = [&](ui::t_request& r) {
        if (auto* d = dialog_as<TDInsStr>(r)) {
            log.push_back(r.caption + (d->rb_input->isChecked() ? QStringLiteral(":input")
                                                                : QStringLiteral(":paste")));
            d->rb_input->setChecked(true);
        }
        if (auto* d = dialog_as<TDStringInput>(r)) {
            // Label1 carries the command's caption and Edit1 the last string, giving entries like
            // "caption=#".
            log.push_back(d->Label1->text() + QLatin1Char('=') + d->Edit1->text());
            d->Edit1->setText(QStringLiteral("#"));
        }
        return ui::k_ok;
    };
    form->sb_insrt_head->click();
    form->sb_insrt_rear->click();
    const std::vector<QString> expected{ui::u8("行の先頭に挿入:paste"), ui::u8("行の先頭に挿入="),
                                        ui::u8("行の末尾に挿入:input"), ui::u8("行の末尾に挿入=#")};
    EXPECT_EQ(log, expected);
    // "#" lands once at the line head and once at the line end.
    EXPECT_EQ(text(), QStringLiteral("#a#\n"));
}

// Choosing input and leaving the string empty ends the operation with a message; the text and the
// stored string stay as they were.
TEST_F(editor_window, empty_string_input_is_refused) {
    open();
    set_text(QStringLiteral("a\n"));
    answer = [&](ui::t_request& r) {
        if (auto* d = dialog_as<TDInsStr>(r)) d->rb_input->setChecked(true);
        return ui::k_ok; // the string input is left empty
    };
    // Argument 0 runs the head insertion, as the message caption below shows; the call returns 1
    // here.
    EXPECT_EQ(ed->insert_lines(0), 1);
    // Requests in order: the TDInsStr dialog, the string input, then the message.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].kind, ui::request_kind::message);
    EXPECT_EQ(seen[2].caption, ui::u8("行の先頭に挿入"));
    EXPECT_EQ(seen[2].text, ui::u8("文字列を入力してください。"));
    EXPECT_EQ(text(), QStringLiteral("a\n"));
    EXPECT_TRUE(ed->options.insert_string.empty());
}

// allow_empty lets done accept although Edit1 holds no text.
TEST(TDStringInput, defaults_and_allowed_empty_text) {
    TDStringInput d;
    EXPECT_EQ(d.windowTitle(), ui::u8("文字列入力"));
    EXPECT_EQ(d.Label1->text(), ui::u8("文字列を入力してください"));
    d.allow_empty = true;
    d.done(QDialog::Accepted);
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// Fixture for TDProperty with a helper that reads one column of its list.
class property_list : public editor_window {
  protected:
    // Collects column c of every top-level row, top to bottom.
    QStringList column(const TDProperty& d, int c) {
        QStringList out;
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
            out << d.ListView1->topLevelItem(i)->text(c);
        return out;
    }
};

// A 1025-byte file: the size row reads 2K since 1025 bytes are just over 1024, followed by the
// exact byte count in parentheses.
TEST_F(property_list, shows_the_files_facts) {
    const std::string path = dir.write("facts.txt", std::string(1025, 'x'));
    TDProperty d;
    ASSERT_EQ(d.set_file(path), 0);
    EXPECT_EQ(column(d, 0),
              (QStringList{QStringLiteral("FullPath"), QStringLiteral("Path"),
                           QStringLiteral("FileName"), ui::u8("サイズ"), ui::u8("更新日時"),
                           ui::u8("作成日時"), ui::u8("アクセス日時")}));
    const QStringList values = column(d, 1);
    EXPECT_EQ(values[0], QString::fromStdString(path));
    EXPECT_EQ(values[1], QString::fromStdString(dir.path()));
    EXPECT_EQ(values[2], QStringLiteral("facts.txt"));
    EXPECT_EQ(values[3], QStringLiteral("2K(1025)"));
    // Times read as a date, a one-character weekday in parentheses, a morning or afternoon marker
    // and hh:mm.
    const QRegularExpression time(
        ui::u8("^\\d{4}/\\d{2}/\\d{2}\\([日月火水木金土]\\)(午前|午後)\\d{2}:\\d{2}$"));
    for (int i = 4; i < 7; ++i)
        EXPECT_TRUE(time.match(values[i]).hasMatch()) << values[i].toStdString();

    // Copy takes column 1 of the selected rows; a single row gives its value with no line end.
    d.ListView1->topLevelItem(2)->setSelected(true);
    d.pp_copy->trigger();
    std::string clip;
    ASSERT_EQ(ui::clipboard_text(clip), 0);
    EXPECT_EQ(clip, "facts.txt");
    // Row 2 is still selected, so three rows are copied, each value followed by a line end.
    d.ListView1->topLevelItem(0)->setSelected(true);
    d.ListView1->topLevelItem(3)->setSelected(true);
    d.pp_copy->trigger();
    ASSERT_EQ(ui::clipboard_text(clip), 0);
    EXPECT_EQ(clip, path + "\nfacts.txt\n2K(1025)\n");
    d.ListView1->clearSelection();
    d.pp_selall->trigger();
    EXPECT_EQ(d.ListView1->selectedItems().size(), 7);
}

// A path to a missing file still lists all seven rows with its names but leaves size and times
// blank; an empty path makes set_file return -1 and show no rows.
TEST_F(property_list, missing_file_and_unusable_path) {
    TDProperty d;
    ASSERT_EQ(d.set_file(dir.file("gone.txt")), 0);
    const QStringList values = column(d, 1);
    ASSERT_EQ(values.size(), 7);
    EXPECT_EQ(values[2], QStringLiteral("gone.txt"));
    for (int i = 3; i < 7; ++i)
        EXPECT_TRUE(values[i].isEmpty());
    EXPECT_EQ(d.set_file(std::string()), -1);
    EXPECT_EQ(d.ListView1->topLevelItemCount(), 0);
}

// With no file loaded the property command shows nothing, not even a message; once a file is
// loaded, the menu command shows TDProperty with the window's title as caption.
TEST_F(property_list, opened_from_the_editor_only_with_a_file) {
    open();
    form->tb_property->click();
    EXPECT_TRUE(seen.empty());
    const std::string path = dir.write("p.txt", "x");
    ed->load_file(path, true);
    QStringList names;
    answer = [&](ui::t_request& r) {
        auto* d = dialog_as<TDProperty>(r);
        EXPECT_NE(d, nullptr);
        if (d) names = column(*d, 1);
        return ui::k_ok;
    };
    form->mm_property->trigger();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, form->windowTitle());
    ASSERT_EQ(names.size(), 7);
    EXPECT_EQ(names[2], QStringLiteral("p.txt"));
}

} // namespace
