// A number within a range (the column count).
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class c_numedit;
class c_updown;

class TDValue : public QDialog {
  public:
    explicit TDValue(QWidget* parent = nullptr);

    // The range of the arrows and the value shown; the label and the hints
    // read "minimum-maximum(value)".
    void set_value(int minimum, int maximum, int value);
    // The edit's text as a decimal number, 0 when it is not one; a typed
    // number outside the range is taken as it is.
    int value() const;

    QLineEdit* Edit1 = nullptr;
    c_updown* UpDown1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

  private:
    c_numedit* number_ = nullptr;
};
