// Shared pieces of the option dialogs: the OK / キャンセル row and the
// check-box rows that mirror an array of flags.
#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <array>
#include <cstddef>

class QBoxLayout;

namespace editor {

// Adds the OK and キャンセル buttons under the layout and wires them to
// accept and reject.
void add_ok_cancel(QDialog& dialog, QBoxLayout& layout, QPushButton*& ok, QPushButton*& cancel);
// A check box with its component name and caption (UTF-8), added to the layout.
QCheckBox* add_check_box(QDialog& dialog, QBoxLayout& layout, const char* name,
                         const char* caption);

template <std::size_t N>
void show_flags(const std::array<QCheckBox*, N>& boxes, const std::array<bool, N>& flags) {
    for (std::size_t i = 0; i < N; ++i)
        boxes[i]->setChecked(flags[i]);
}

template <std::size_t N>
void take_flags(const std::array<QCheckBox*, N>& boxes, std::array<bool, N>& flags) {
    for (std::size_t i = 0; i < N; ++i)
        flags[i] = boxes[i]->isChecked();
}

} // namespace editor
