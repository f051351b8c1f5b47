// The entry dialog: one find/replace pair of the word list. OK with an empty
// find text shows "文字列を入力してください。" and the dialog stays open.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class c_finddata;
class c_strings4x;

class TDSimpleFind1 : public QDialog {
  public:
    explicit TDSimpleFind1(QWidget* parent = nullptr);

    // Shows the pair; the histories fill the drop-down lists (null: none).
    void setup(c_finddata& pair, bool replace_shown, const c_strings4x* find_history,
               const c_strings4x* replace_history);

    QComboBox* ed_find = nullptr;
    QCheckBox* ck_spacial0 = nullptr;
    // Whole line, line head, line end, anywhere.
    std::array<QRadioButton*, 4> rd_kind{};
    QCheckBox* ck_ignore = nullptr;
    QCheckBox* ck_zenhan = nullptr;
    QCheckBox* ck_replace = nullptr;
    QComboBox* ed_replace = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    // On OK: refuses an empty find text, else copies every field into the
    // pair and prepares its search text and replacement.
    void done(int result) override;

  private:
    c_finddata* pair_ = nullptr;
};
