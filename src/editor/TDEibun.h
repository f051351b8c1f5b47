// Options of English shaping: which marks also end a line.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

class TDEibun : public QDialog {
  public:
    explicit TDEibun(QWidget* parent = nullptr);

    // ; : , ) ] }
    using t_options = std::array<bool, 6>;
    // Checks each box from the flag at the same index.
    void set_options(const t_options& options);
    // Reads the boxes back into the array, index for index.
    void get_options(t_options& options) const;

    // Created by the constructor; null until it runs.
    QCheckBox* ck_semiColon = nullptr;
    QCheckBox* ck_Colon = nullptr;
    QCheckBox* ck_Comma = nullptr;
    QCheckBox* ck_Bracket1 = nullptr;
    QCheckBox* ck_Bracket2 = nullptr;
    QCheckBox* ck_Bracket3 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

  private:
    // The boxes in the flag order of t_options. set_options and get_options depend on both having
    // six entries in the same order.
    std::array<QCheckBox*, 6> boxes() const {
        return {ck_semiColon, ck_Colon, ck_Comma, ck_Bracket1, ck_Bracket2, ck_Bracket3};
    }
};
