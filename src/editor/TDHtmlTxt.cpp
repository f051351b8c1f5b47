/*
 * Builds a dialog of thirteen check boxes for converting HTML to text and moves a 13-flag array in
 * and out of them. Each flag is paired with a box by its position in boxes(), so adding a box
 * means changing that list and the array size together. The last flag is stored inverted in its
 * box: set_options flips it on the way in and get_options flips it back on the way out.
 */
#include "editor/TDHtmlTxt.h"

#include "editor/td_common.h"
#include "platform/ui/ui_text.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TDHtmlTxt::TDHtmlTxt(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDHtmlTxt"));
    setWindowTitle(ui::u8("ＨＴＭＬ→テキスト変換"));
    auto* layout = new QVBoxLayout(this);
    // Each box gets this dialog as its parent and is then placed in the given layout, so the same
    // helper serves the top level and both group boxes.
    auto make = [&](QBoxLayout* into, const char* name, const char* caption) {
        auto* box = new QCheckBox(ui::u8(caption), this);
        box->setObjectName(QString::fromLatin1(name));
        into->addWidget(box);
        return box;
    };
    ck_IsJapanUse = make(layout, "ck_IsJapanUse", "漢字を使用している");
    ck_IsHTML = make(layout, "ck_IsHTML", "HTMLファイル");

    auto* chars = new QGroupBox(ui::u8("日本語用では無効となる文字"), this);
    auto* chars_layout = new QVBoxLayout(chars);
    ck_ConvNotJapan = make(chars_layout, "ck_ConvNotJapan", "有効とする");
    ck_ConvForce = make(chars_layout, "ck_ConvForce", "強制的に半角で変換");
    ck_ConvKanji = make(chars_layout, "ck_ConvKanji", "強制的に全角で変換");
    layout->addWidget(chars);

    auto* picks = new QGroupBox(this);
    auto* picks_layout = new QVBoxLayout(picks);
    ck_Text = make(picks_layout, "ck_Text", "テキスト");
    ck_HREF = make(picks_layout, "ck_HREF", "HREF");
    ck_SRC = make(picks_layout, "ck_SRC", "SRC");
    ck_URL = make(picks_layout, "ck_URL", "URL");
    ck_BackGround = make(picks_layout, "ck_BackGround", "BACKGROUND");
    ck_Content = make(picks_layout, "ck_Content", "CONTENT");
    ck_Comment = make(picks_layout, "ck_Comment", "コメント");
    layout->addWidget(picks);

    ck_BR = make(layout, "ck_BR", "<BR>で改行しない");
    editor::add_ok_cancel(*this, *layout, OKBtn, CancelBtn);
}

void TDHtmlTxt::set_options(const t_options& options) {
    t_options shown = options;
    // Index 12 belongs to ck_BR, whose caption says the opposite of the flag, so a true flag
    // (break at <BR>) leaves the box unchecked. The flip is made on a copy, so the caller's array
    // is untouched.
    shown[12] = !options[12];
    editor::show_flags(boxes(), shown);
}

void TDHtmlTxt::get_options(t_options& options) const {
    editor::take_flags(boxes(), options);
    // The flip must come after take_flags, which writes the raw box state; an unchanged dialog
    // then returns exactly what set_options was given.
    options[12] = !options[12];
}
