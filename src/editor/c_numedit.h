// A number edit: an edit box that takes digits only (a leading minus sign
// when negatives are allowed), optionally bound to an up-down control.
#pragma once

#include <QObject>

class QLineEdit;
class c_updown;

class c_numedit : public QObject {
  public:
    explicit c_numedit(QObject* parent = nullptr) : QObject(parent) {}

    bool allow_negative = false;

    // Binds the edit and the up-down. An up-down without a buddy takes the
    // edit as its buddy and its position becomes the stored value; without an
    // up-down the value is written into the edit.
    void bind(QLineEdit* edit, c_updown* updown = nullptr);
    // The edit's text as a decimal number; 0 when it is not one.
    int value() const;
    // Stores the value and shows it (through the up-down when bound).
    void set_value(int n);

    QLineEdit* edit() const { return edit_; }
    c_updown* updown() const { return updown_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* edit_ = nullptr;
    c_updown* updown_ = nullptr;
    int value_ = 0;
};
