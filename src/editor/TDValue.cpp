/*
 * Asks for one integer through an edit with up-down arrows, tied together by a c_numedit, and a
 * label that shows the range. set_value sets the arrows' range, then the value, and then binds the
 * edit and the arrows to number_. value() reads the result back from number_.
 */
#include "editor/TDValue.h"

#include "editor/c_numedit.h"
#include "editor/c_updown.h"
#include "editor/td_common.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TDValue::TDValue(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDValue"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    UpDown1 = new c_updown(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Edit1);
    row->addWidget(UpDown1);
    row->addWidget(Label1);
    layout->addLayout(row);
    editor::add_ok_cancel(*this, *layout, OKBtn, CancelBtn);
    number_ = new c_numedit(this);
}

void TDValue::set_value(int minimum, int maximum, int value) {
    UpDown1->set_range(minimum, maximum);
    number_->set_value(value);
    number_->bind(Edit1, UpDown1);
    // The current value is shown even when it lies outside the arrows' range.
    Edit1->setText(QString::number(value));
    // set_value(1, 99, 8) gives "1-99(8)", which appears in the label and as the tool and status
    // tips of both the edit and the arrows.
    const QString hint = QStringLiteral("%1-%2(%3)").arg(minimum).arg(maximum).arg(value);
    Label1->setText(hint);
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(UpDown1)}) {
        w->setToolTip(hint);
        w->setStatusTip(hint);
    }
}

int TDValue::value() const {
    return number_->value();
}
