// Where the text inserted at line heads or ends comes from.
#pragma once

#include <QDialog>
#include <cstdint>

class QGroupBox;
class QPushButton;
class QRadioButton;

class TDInsStr : public QDialog {
  public:
    explicit TDInsStr(QWidget* parent = nullptr);

    // 0 the clipboard's lines, 1 a typed string.
    void set_source(std::int32_t source);
    std::int32_t source() const;

    QGroupBox* RadioGroup1 = nullptr;
    QRadioButton* rb_paste = nullptr;
    QRadioButton* rb_input = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

  private:
    std::int32_t other_ = 0;
};
