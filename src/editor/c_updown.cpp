/*
 * A small vertical pair of arrow buttons keeps an integer position within a minimum and maximum,
 * mirrors it as decimal text in an optional buddy line edit, and emits position_changed whenever
 * it changes. Each arrow click steps by one from whatever number the buddy currently shows.
 */
#include "editor/c_updown.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

c_updown::c_updown(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    up_->setAutoRepeat(true);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    down_->setAutoRepeat(true);
    for (QToolButton* b : {up_, down_}) {
        b->setFixedSize(16, 11);
        // No focus, so keyboard focus stays in the buddy while the arrows are clicked.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void c_updown::set_range(int minimum, int maximum) {
    // Reversed bounds are swapped. The current position is clamped again and may emit.
    minimum_ = std::min(minimum, maximum);
    maximum_ = std::max(minimum, maximum);
    set_position(position_);
}

void c_updown::set_position(int position) {
    position = std::clamp(position, minimum_, maximum_);
    const bool changed = position != position_;
    position_ = position;
    // The buddy is written only when its text differs from the position.
    if (buddy_ && buddy_->text() != QString::number(position_))
        buddy_->setText(QString::number(position_));
    if (changed) emit position_changed(position_);
}

void c_updown::set_buddy(QLineEdit* edit) {
    buddy_ = edit;
    if (buddy_) buddy_->setText(QString::number(position_));
}

void c_updown::step(int delta) {
    int base = position_;
    if (buddy_) {
        bool ok = false;
        int shown = buddy_->text().toInt(&ok);
        // A typed number out of range is clamped first. For example, with range 0..10 and "25"
        // shown, step(1) gives 11, which ends at 10.
        if (ok) base = std::clamp(shown, minimum_, maximum_);
    }
    set_position(base + delta);
}
