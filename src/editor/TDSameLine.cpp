/*
 * Builds the two-box options dialog for removing repeated lines and moves a two-flag array in and
 * out of it, with index 0 for case and index 1 for width.
 */
#include "editor/TDSameLine.h"

#include "editor/td_common.h"
#include "platform/ui/ui_text.h"

#include <QVBoxLayout>

TDSameLine::TDSameLine(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDSameLine"));
    setWindowTitle(ui::u8("同行除去"));
    auto* layout = new QVBoxLayout(this);
    ck_ignore = new QCheckBox(ui::u8("大文字／小文字を同一視する"), this);
    ck_ignore->setObjectName(QStringLiteral("ck_ignore"));
    ck_zenhan = new QCheckBox(ui::u8("全角／半角を同一視する"), this);
    ck_zenhan->setObjectName(QStringLiteral("ck_zenhan"));
    layout->addWidget(ck_ignore);
    layout->addWidget(ck_zenhan);
    editor::add_ok_cancel(*this, *layout, OKBtn, CancelBtn);
}

void TDSameLine::set_options(const t_options& options) {
    // The array literal fixes the pairing; get_options must list the boxes in the same order.
    editor::show_flags(std::array<QCheckBox*, 2>{ck_ignore, ck_zenhan}, options);
}

void TDSameLine::get_options(t_options& options) const {
    editor::take_flags(std::array<QCheckBox*, 2>{ck_ignore, ck_zenhan}, options);
}
