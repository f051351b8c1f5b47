/*
 * Shows a label and a one-line edit above OK and Cancel. done is the only place where the input is
 * checked, and it checks only whether the edit is empty.
 */
#include "editor/TDStringInput.h"

#include "editor/td_common.h"
#include "platform/ui/ui_dialogs.h"
#include "platform/ui/ui_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TDStringInput::TDStringInput(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDStringInput"));
    setWindowTitle(ui::u8("文字列入力"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(ui::u8("文字列を入力してください"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMinimumWidth(300);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    editor::add_ok_cancel(*this, *layout, OKBtn, CancelBtn);
}

void TDStringInput::done(int result) {
    // Only an accepted close is checked; Cancel and any other result always close. allow_empty can
    // be changed at any time before OK is pressed.
    if (result == QDialog::Accepted && !allow_empty && Edit1->text().isEmpty()) {
        ui::message(this, windowTitle(), ui::u8("文字列を入力してください。"));
        return;
    }
    QDialog::done(result);
}
