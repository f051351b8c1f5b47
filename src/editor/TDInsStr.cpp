/*
 * Offers two sources for inserted text as a pair of radio buttons and maps them to the codes 0 and
 * 1. Any other code it is given is kept, so a dialog accepted without a click returns that code
 * unchanged.
 */
#include "editor/TDInsStr.h"

#include "editor/td_common.h"
#include "platform/ui/ui_text.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TDInsStr::TDInsStr(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDInsStr"));
    setWindowTitle(ui::u8("挿入"));
    auto* layout = new QVBoxLayout(this);
    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* group = new QVBoxLayout(RadioGroup1);
    rb_paste = new QRadioButton(ui::u8("貼り付け"), RadioGroup1);
    rb_paste->setObjectName(QStringLiteral("rb_paste"));
    rb_input = new QRadioButton(ui::u8("文字列入力"), RadioGroup1);
    rb_input->setObjectName(QStringLiteral("rb_input"));
    group->addWidget(rb_paste);
    group->addWidget(rb_input);
    layout->addWidget(RadioGroup1);
    editor::add_ok_cancel(*this, *layout, OKBtn, CancelBtn);
    rb_paste->setChecked(true);
}

void TDInsStr::set_source(std::int32_t source) {
    // A source the dialog does not offer shows no choice; OK then keeps it.
    rb_paste->setAutoExclusive(false);
    rb_input->setAutoExclusive(false);
    rb_paste->setChecked(source == 0);
    rb_input->setChecked(source == 1);
    rb_paste->setAutoExclusive(true);
    rb_input->setAutoExclusive(true);
    other_ = source;
}

std::int32_t TDInsStr::source() const {
    // The buttons are tested before other_, so a click always wins over the stored code.
    if (rb_paste->isChecked()) return 0;
    if (rb_input->isChecked()) return 1;
    return other_;
}
