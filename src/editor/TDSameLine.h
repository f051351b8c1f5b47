// Options of removing repeated lines (同行除去).
#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

class TDSameLine : public QDialog {
  public:
    explicit TDSameLine(QWidget* parent = nullptr);

    // 1 ignore case, 2 ignore width.
    using t_options = std::array<bool, 2>;
    void set_options(const t_options& options);
    void get_options(t_options& options) const;

    QCheckBox* ck_ignore = nullptr;
    QCheckBox* ck_zenhan = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
};
