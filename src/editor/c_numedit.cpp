/*
 * Makes a QLineEdit a number field through an event filter, optionally linked to a c_updown. bind
 * moves the filter onto the new edit and shows the stored value again. set_value shows the value
 * through the up-down when one is bound, and otherwise writes it into the edit. eventFilter
 * refuses typed non-digits and turns Up and Down into up-down steps.
 */
#include "editor/c_numedit.h"

#include "editor/c_updown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

void c_numedit::bind(QLineEdit* edit, c_updown* updown) {
    // Removes the filter from the previous edit, so rebinding never leaves two edits filtered.
    if (edit_) edit_->removeEventFilter(this);
    edit_ = edit;
    updown_ = updown;
    // A null edit only unbinds; value_ is kept, and value() then returns it.
    if (!edit_) return;
    edit_->installEventFilter(this);
    set_value(value_);
}

int c_numedit::value() const {
    if (!edit_) return value_;
    bool ok = false;
    int n = edit_->text().trimmed().toInt(&ok, 10);
    // Empty text, non-decimal text and digits out of int range all read as 0.
    return ok ? n : 0;
}

void c_numedit::set_value(int n) {
    value_ = n;
    if (updown_) {
        // An up-down without a buddy adopts this edit.
        if (!updown_->buddy()) updown_->set_buddy(edit_);
        updown_->set_position(n);
        // The position may have been clamped; the edit shows what it holds.
        if (edit_ && updown_->buddy() != edit_)
            edit_->setText(QString::number(updown_->position()));
    } else if (edit_) {
        // Without an up-down the value is shown unclamped.
        edit_->setText(QString::number(n));
    }
}

bool c_numedit::eventFilter(QObject* watched, QEvent* event) {
    // Handles only key presses on the bound edit; returning false lets the edit process the event
    // itself.
    if (watched != edit_ || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::SelectAll) ||
        (key->key() == Qt::Key_A && (key->modifiers() & Qt::ControlModifier))) {
        edit_->selectAll();
        return true;
    }
    if (updown_ && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        updown_->step(key->key() == Qt::Key_Up ? 1 : -1);
        return true;
    }
    // Keys with Ctrl, Alt or Meta pass through unfiltered, so shortcuts still reach the edit.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) return false; // editing keys
    // One non-digit anywhere in a multi-character key text refuses the whole key.
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) continue;
        // A minus is allowed only when negatives are on, the caret or a selection starts at 0, and
        // either no minus exists yet or text is selected.
        const bool at_start = edit_->cursorPosition() == 0 ||
                              (edit_->hasSelectedText() && edit_->selectionStart() == 0);
        if (c == QLatin1Char('-') && allow_negative && at_start &&
            (!edit_->text().contains(QLatin1Char('-')) || edit_->hasSelectedText()))
            continue;
        return true; // refused
    }
    return false;
}
