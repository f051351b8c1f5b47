// Options of HTML to text. Flag 13 means "break the line at <BR>"; its box
// says the opposite ("<BR>で改行しない") and shows the negation.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

class TDHtmlTxt : public QDialog {
  public:
    explicit TDHtmlTxt(QWidget* parent = nullptr);

    using t_options = std::array<bool, 13>;
    // Copies all 13 flags into the boxes; index i goes to the i-th entry of boxes().
    void set_options(const t_options& options);
    void get_options(t_options& options) const;

    // Every box is created with the dialog as its Qt parent, so these pointers stay valid for the
    // dialog's lifetime and are null only before the constructor runs.
    QCheckBox* ck_IsJapanUse = nullptr;
    QCheckBox* ck_IsHTML = nullptr;
    QCheckBox* ck_ConvNotJapan = nullptr;
    QCheckBox* ck_ConvForce = nullptr;
    QCheckBox* ck_ConvKanji = nullptr;
    QCheckBox* ck_Text = nullptr;
    QCheckBox* ck_HREF = nullptr;
    QCheckBox* ck_SRC = nullptr;
    QCheckBox* ck_URL = nullptr;
    QCheckBox* ck_BackGround = nullptr;
    QCheckBox* ck_Content = nullptr;
    QCheckBox* ck_Comment = nullptr;
    // Checked means no line break at <BR>, the negation of flag 13.
    QCheckBox* ck_BR = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

  private:
    // This order fixes the meaning of each option index; ck_BR must stay last to match the flip of
    // index 12.
    std::array<QCheckBox*, 13> boxes() const {
        return {ck_IsJapanUse, ck_IsHTML, ck_ConvNotJapan, ck_ConvForce,  ck_ConvKanji, ck_Text,
                ck_HREF,       ck_SRC,    ck_URL,          ck_BackGround, ck_Content,   ck_Comment,
                ck_BR};
    }
};
