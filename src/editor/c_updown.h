// An up-down control: two arrow buttons that step a position within a range
// and show it in a buddy edit box.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class c_updown : public QWidget {
    Q_OBJECT
  public:
    explicit c_updown(QWidget* parent = nullptr);

    void set_range(int minimum, int maximum);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // Clamped into the range; written into the buddy as decimal text.
    void set_position(int position);
    int position() const { return position_; }
    // The edit that shows the position.
    void set_buddy(QLineEdit* edit);
    QLineEdit* buddy() const { return buddy_; }
    // One step up (+1) or down (-1) from the number the buddy shows (or the
    // position when it shows none), kept inside the range.
    void step(int delta);

    QToolButton* up_button() const { return up_; }
    QToolButton* down_button() const { return down_; }

  signals:
    void position_changed(int position);

  private:
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    QLineEdit* buddy_ = nullptr;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};
