// Options of the full/half-width conversion, shared by both directions.
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

class TDZenHan : public QDialog {
  public:
    explicit TDZenHan(QWidget* parent = nullptr);

    // Symbols, digits, alphabet, kana, kana symbols, space.
    using t_options = std::array<bool, 6>;
    void set_options(const t_options& options);
    void get_options(t_options& options) const;

    QCheckBox* ck_Symbol = nullptr;
    QCheckBox* ck_Numeric = nullptr;
    QCheckBox* ck_Alphabet = nullptr;
    QCheckBox* ck_Kana = nullptr;
    QCheckBox* ck_KanaSymbol = nullptr;
    QCheckBox* ck_Space = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

  private:
    std::array<QCheckBox*, 6> boxes() const {
        return {ck_Symbol, ck_Numeric, ck_Alphabet, ck_Kana, ck_KanaSymbol, ck_Space};
    }
};
