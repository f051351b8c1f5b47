/*
 * Edits one find/replace pair. setup copies the pair's fields and the two histories into the
 * controls and remembers the pair; done writes the controls back into that same pair on OK. The
 * pair is held by pointer, so it must outlive the dialog's closing. Cancel leaves the pair
 * untouched.
 */
#include "editor/TDSimpleFind1.h"

#include "editor/td_common.h"
#include "foundation/c_strings4.h"
#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"
#include "textengine/c_find.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Captions of the four match kinds; the array index is the value stored in match_kind.
const char* const k_kind_captions[4] = {"完全に一致する", "先頭と一致する", "末尾と一致する",
                                        "指定した文字列が含まれる"};

// Refills a drop-down from a history, first entry first, and a null history leaves it empty. Each
// entry is read by its stored length, so it need not end in a NUL.
void fill_history(QComboBox& box, const c_strings4x* history) {
    box.clear();
    if (!history) return;
    for (std::int32_t i = 0; i < history->count(); ++i)
        box.addItem(ui::to_qt(std::string_view(
            history->entry(i), static_cast<std::size_t>(history->entry_length(i)))));
}

} // namespace

TDSimpleFind1::TDSimpleFind1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDSimpleFind1"));
    setWindowTitle(ui::u8("文字列の検索"));
    auto* layout = new QVBoxLayout(this);
    auto combo = [this](const char* name) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::fromLatin1(name));
        box->setEditable(true);
        // NoInsert keeps typed text out of the drop-down list, so only the histories fill it.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setMinimumWidth(300);
        return box;
    };
    auto check = [this](const char* name, const char* caption) {
        auto* box = new QCheckBox(ui::u8(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    ed_find = combo("ed_find");
    ck_spacial0 = check("ck_spacial0", "特殊");
    auto* find_row = new QHBoxLayout;
    find_row->addWidget(ed_find, 1);
    find_row->addWidget(ck_spacial0);
    layout->addLayout(find_row);

    auto* kinds = new QGroupBox(this);
    auto* kinds_layout = new QVBoxLayout(kinds);
    for (int i = 0; i < 4; ++i) {
        rd_kind[i] = new QRadioButton(ui::u8(k_kind_captions[i]), kinds);
        rd_kind[i]->setObjectName(QStringLiteral("rd_kind%1").arg(i));
        kinds_layout->addWidget(rd_kind[i]);
    }
    // Anywhere is the default kind and also the one setup falls back to.
    rd_kind[3]->setChecked(true);
    layout->addWidget(kinds);
    ck_ignore = check("ck_ignore", "大文字／小文字を同一視する");
    ck_zenhan = check("ck_zenhan", "全角／半角を同一視する");
    layout->addWidget(ck_ignore);
    layout->addWidget(ck_zenhan);

    ck_replace = check("ck_replace", "置換");
    ed_replace = combo("ed_replace");
    layout->addWidget(ck_replace);
    layout->addWidget(ed_replace);
    // Only a change of state emits toggled, so setup also sets the visibility itself.
    connect(ck_replace, &QCheckBox::toggled, ed_replace, &QWidget::setVisible);
    editor::add_ok_cancel(*this, *layout, OKBtn, CancelBtn);
}

void TDSimpleFind1::setup(c_finddata& pair, bool replace_shown, const c_strings4x* find_history,
                          const c_strings4x* replace_history) {
    pair_ = &pair;
    fill_history(*ed_find, find_history);
    fill_history(*ed_replace, replace_history);
    ed_find->setEditText(ui::to_qt(pair.find_text()));
    ed_replace->setEditText(ui::to_qt(pair.replace_text()));
    ck_spacial0->setChecked(pair.find_escapes);
    // A kind outside 0-3 shows as anywhere: a match_kind of 7 checks rd_kind[3], and OK then
    // stores 3.
    const int kind = pair.match_kind >= 0 && pair.match_kind < 4 ? pair.match_kind : 3;
    rd_kind[static_cast<std::size_t>(kind)]->setChecked(true);
    ck_ignore->setChecked(pair.ignore_case);
    ck_zenhan->setChecked(pair.ignore_width);
    ck_replace->setChecked(replace_shown);
    // setChecked emits no toggled signal when the box is already in that state, so with
    // replace_shown false the field would otherwise stay visible.
    ed_replace->setVisible(replace_shown);
}

void TDSimpleFind1::done(int result) {
    if (result == QDialog::Accepted && pair_) {
        if (ed_find->currentText().isEmpty()) {
            ui::message(this, windowTitle(), ui::u8("文字列を入力してください。"));
            // Returning without calling the base keeps the dialog open and leaves the pair
            // unchanged.
            return;
        }
        c_finddata& p = *pair_;
        p.find_escapes = ck_spacial0->isChecked();
        for (int i = 0; i < 4; ++i)
            if (rd_kind[static_cast<std::size_t>(i)]->isChecked()) p.match_kind = i;
        p.ignore_case = ck_ignore->isChecked();
        p.ignore_width = ck_zenhan->isChecked();
        // Both texts are prepared with the escape flags just set.
        p.set_find_text(ui::to_sjis(ed_find->currentText()));
        // The replacement text is stored even when ck_replace is off.
        p.set_replace_text(ui::to_sjis(ed_replace->currentText()));
    }
    QDialog::done(result);
}
