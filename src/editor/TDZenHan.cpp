/*
 * Builds six check boxes for the full/half-width conversion and moves a six-flag array in and out
 * of them, pairing flag i with the i-th box of boxes().
 */
#include "editor/TDZenHan.h"

#include "editor/td_common.h"
#include "platform/ui/ui_text.h"

#include <QVBoxLayout>

TDZenHan::TDZenHan(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDZenHan"));
    setWindowTitle(ui::u8("全角←→半角"));
    auto* layout = new QVBoxLayout(this);
    auto make = [&](const char* name, const char* caption) {
        // The calls below run in the same order in which boxes() lists the boxes; keep the two in
        // step.
        return editor::add_check_box(*this, *layout, name, caption);
    };
    ck_Symbol = make("ck_Symbol", "記号");
    ck_Numeric = make("ck_Numeric", "数字");
    ck_Alphabet = make("ck_Alphabet", "アルファベット");
    ck_Kana = make("ck_Kana", "カナ");
    ck_KanaSymbol = make("ck_KanaSymbol", "カナ記号");
    ck_Space = make("ck_Space", "空白（スペース）");
    editor::add_ok_cancel(*this, *layout, OKBtn, CancelBtn);
}

void TDZenHan::set_options(const t_options& options) {
    editor::show_flags(boxes(), options);
}

void TDZenHan::get_options(t_options& options) const {
    editor::take_flags(boxes(), options);
}
