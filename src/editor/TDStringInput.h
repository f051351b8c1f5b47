// One line of text. Unless empty text is allowed, OK with an empty edit
// shows "文字列を入力してください。" and the dialog stays open.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TDStringInput : public QDialog {
  public:
    explicit TDStringInput(QWidget* parent = nullptr);

    bool allow_empty = false;

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void done(int result) override;
};
