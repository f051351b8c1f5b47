/*
 * Builds the shared pieces of the option dialogs: a right-aligned row with the OK and キャンセル
 * buttons, and check boxes with object names. Each widget gets the dialog as its Qt parent, so the
 * dialog deletes them.
 */
#include "editor/td_common.h"

#include "platform/ui/ui_text.h"

#include <QHBoxLayout>

namespace editor {

void add_ok_cancel(QDialog& dialog, QBoxLayout& layout, QPushButton*& ok, QPushButton*& cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setObjectName(QStringLiteral("OKBtn"));
    // OK is the default button, so Enter accepts the dialog; the clicked connections below wire
    // the two buttons to accept and reject.
    ok->setDefault(true);
    cancel = new QPushButton(ui::u8("キャンセル"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout.addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

} // namespace editor

namespace editor {

QCheckBox* add_check_box(QDialog& dialog, QBoxLayout& layout, const char* name,
                         const char* caption) {
    auto* box = new QCheckBox(ui::u8(caption), &dialog);
    box->setObjectName(QString::fromLatin1(name));
    layout.addWidget(box);
    return box;
}

} // namespace editor
