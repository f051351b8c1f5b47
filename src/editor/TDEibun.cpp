/*
 * Builds the English shaping options dialog: six check boxes, one for each mark that also ends a
 * line, above OK and Cancel. set_options and get_options move a six-flag array to and from the
 * boxes, in the order that boxes() returns them.
 */
#include "editor/TDEibun.h"

#include "editor/td_common.h"
#include "platform/ui/ui_text.h"

#include <QVBoxLayout>

TDEibun::TDEibun(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDEibun"));
    setWindowTitle(ui::u8("英文整形"));
    auto* layout = new QVBoxLayout(this);
    auto make = [&](const char* name, const char* caption) {
        return editor::add_check_box(*this, *layout, name, caption);
    };
    // The order of these calls is the order of the boxes in the layout.
    ck_semiColon = make("ck_semiColon", "‘;’セミコロンで改行する");
    ck_Colon = make("ck_Colon", "‘:’コロンで改行する");
    ck_Comma = make("ck_Comma", "‘,’コンマで改行する");
    ck_Bracket1 = make("ck_Bracket1", "‘)’カッコ-閉-で改行する");
    ck_Bracket2 = make("ck_Bracket2", "‘]’カギカッコ-閉-で改行する");
    ck_Bracket3 = make("ck_Bracket3", "‘}’中カッコ-閉-で改行する");
    editor::add_ok_cancel(*this, *layout, OKBtn, CancelBtn);
}

void TDEibun::set_options(const t_options& options) {
    editor::show_flags(boxes(), options);
}

void TDEibun::get_options(t_options& options) const {
    editor::take_flags(boxes(), options);
}
