/*
 * Implements a scrolling plain-text editor over a byte store. Offsets are byte positions in the
 * store, and caret and selection ends are snapped to character starts through laid, which lays out
 * one line segment and maps layout units to byte offsets. Changes from the user go through edit:
 * it records an undo entry, merges runs of typing, clears the redo stack and calls after_change to
 * reset the caret, the modified flag, the scroll bars and the view. The modified flag compares the
 * top undo id with clean_id_, so undoing back to the saved point clears it. Text arriving from Qt
 * passes through system_lines, which converts it with ui::to_sjis_lines using the store's line
 * end.
 */
#include "editor/c_textbox.h"

#include "platform/ui/ui_text.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <algorithm>

c_textbox::c_textbox(QWidget* parent) : QAbstractScrollArea(parent) {
    // Starts enabled; set_read_only switches it afterwards.
    setAttribute(Qt::WA_InputMethodEnabled, true);
    setFocusPolicy(Qt::WheelFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setAcceptDrops(true);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setSingleStep(20);
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    // Each toggle takes half the platform flash time, so one on-off cycle matches it; it is never
    // shorter than 250 ms, and a flash time of 0 also gives 250.
    blink_.setInterval(std::max(250, flash / 2));
    connect(&blink_, &QTimer::timeout, this, [this] { blink(); });
    drag_scroll_.setInterval(50);
    // While a drag is above or below the view, each tick scrolls one row toward the pointer and
    // moves only the caret there, so the selection grows.
    connect(&drag_scroll_, &QTimer::timeout, this, [this] {
        const bool up = drag_point_.y() < 0;
        verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                              : QAbstractSlider::SliderSingleStepAdd);
        const std::size_t at = offset_at(drag_point_);
        caret_ = at;
        viewport()->update();
    });
    update_bars();
}

c_textbox::~c_textbox() = default;

// ---- text

void c_textbox::set_text(std::string bytes) {
    store_.assign(std::move(bytes));
    forget_layouts();
    caret_ = anchor_ = 0;
    wanted_x_ = -1;
    undo_.clear();
    redo_.clear();
    clean_id_ = 0;
    preedit_.clear();
    preedit_formats_.clear();
    top_ = t_row{};
    update_bars();
    set_top(t_row{});
    horizontalScrollBar()->setValue(0);
    // Marks the current undo top as saved, so loaded text starts unmodified.
    set_modified(false);
    viewport()->update();
}

void c_textbox::replace_range(std::size_t from, std::size_t to, std::string_view with) {
    // Both ends snap to character starts, and to never comes before from.
    from = snap(from);
    to = std::max(from, snap(to));
    store_.replace(from, to, with);
    forget_layouts();
    // Undo records would no longer match the bytes after a replacement outside the history, so the
    // history is dropped.
    undo_.clear();
    redo_.clear();
    // No undo leads back to the saved text any more.
    clean_id_ = k_never_clean;
    after_change(from + with.size());
}

QString c_textbox::plain_text() const {
    return ui::to_qt_lines(store_.bytes());
}

void c_textbox::set_plain_text(const QString& text) {
    // Goes through set_text, so undo history is lost and the text starts unmodified.
    set_text(system_lines(text));
}

std::string_view c_textbox::selected_bytes() const {
    return std::string_view(store_.bytes())
        .substr(selection_start(), selection_end() - selection_start());
}

QString c_textbox::selected_text() const {
    return ui::to_qt_lines(selected_bytes());
}

void c_textbox::set_selection(std::size_t anchor, std::size_t caret) {
    // Both ends are snapped; wanted_x_ at -1 makes the next vertical move take the caret's own x.
    anchor_ = snap(anchor);
    caret_ = snap(caret);
    wanted_x_ = -1;
    ensure_caret_visible();
    viewport()->update();
}

void c_textbox::select_all() {
    anchor_ = 0;
    caret_ = store_.size();
    viewport()->update();
}

// ---- editing

void c_textbox::edit(std::size_t from, std::size_t to, std::string_view with, bool typing) {
    // An empty edit records nothing, so it adds no undo step and changes no modified state.
    if (from == to && with.empty()) return;
    t_edit e;
    e.at = from;
    // The removed bytes are copied before the store changes, so undo can put them back.
    e.removed = store_.bytes().substr(from, to - from);
    e.inserted = with;
    e.caret_before = caret_;
    e.anchor_before = anchor_;
    e.typing = typing;
    // Each record gets a fresh id; a merge below keeps the older record's id, so a merged run
    // undoes as one step.
    e.id = next_id_++;
    store_.replace(from, to, with);
    forget_layouts();
    redo_.clear();
    // Typed characters one after another undo together, as a word (not
    // into the record the text was saved at).
    if (typing && e.removed.empty() && !undo_.empty()) {
        // Typing over a selection removes bytes and always starts a new record.
        t_edit& last = undo_.back();
        // Merges when this insert starts exactly where the last typed insert ended: "a" typed at 5
        // then "b" at 6 becomes one record inserting "ab" at 5. A record whose id is clean_id_ is
        // not extended, so undo can still stop at the saved text.
        if (last.typing && last.at + last.inserted.size() == from && last.id != clean_id_) {
            last.inserted += with;
            after_change(from + with.size());
            return;
        }
    }
    undo_.push_back(std::move(e));
    after_change(from + with.size());
}

void c_textbox::after_change(std::size_t caret) {
    // Collapses the selection at the clamped offset without snapping it; callers pass the end of
    // an edit or a caret kept from before.
    caret_ = anchor_ = std::min(caret, store_.size());
    wanted_x_ = -1;
    update_modified();
    update_bars();
    ensure_caret_visible();
    viewport()->update();
}

void c_textbox::undo() {
    if (read_only_ || undo_.empty()) return;
    t_edit e = std::move(undo_.back());
    undo_.pop_back();
    // Puts the removed bytes back over the inserted span, which reverses edit's replace.
    store_.replace(e.at, e.at + e.inserted.size(), e.removed);
    forget_layouts();
    const std::size_t caret = e.caret_before;
    const std::size_t anchor = e.anchor_before;
    redo_.push_back(std::move(e));
    // after_change collapses the selection at the old caret, then the old anchor is restored, so
    // undo brings back the selection that was replaced.
    after_change(caret);
    anchor_ = snap(anchor);
    viewport()->update();
}

void c_textbox::redo() {
    if (read_only_ || redo_.empty()) return;
    t_edit e = std::move(redo_.back());
    redo_.pop_back();
    store_.replace(e.at, e.at + e.removed.size(), e.inserted);
    forget_layouts();
    // Redo leaves the caret after the reinserted text, unlike undo, which restores the earlier
    // selection.
    const std::size_t caret = e.at + e.inserted.size();
    // Marked as not typing, so later typing never merges into a redone record.
    e.typing = false;
    undo_.push_back(std::move(e));
    after_change(caret);
}

void c_textbox::copy() const {
    if (has_selection()) QGuiApplication::clipboard()->setText(selected_text());
}

void c_textbox::cut() {
    if (read_only_ || !has_selection()) return;
    copy();
    // The clipboard gets the text before the edit removes it.
    edit(selection_start(), selection_end(), std::string_view(), false);
}

void c_textbox::paste() {
    if (read_only_) return;
    const QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty()) return;
    // Replaces the selection as its own undo step, since it is not typing.
    edit(selection_start(), selection_end(), system_lines(text), false);
}

void c_textbox::insert_typed(const QString& text) {
    if (read_only_) return;
    edit(selection_start(), selection_end(), system_lines(text), true);
}

std::string c_textbox::system_lines(QString text) const {
    // CR LF must be replaced before a lone CR, or it would become two line ends; "a\r\nb\rc"
    // becomes "a\nb\nc", and each LF then becomes store_.new_line().
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return ui::to_sjis_lines(text, store_.new_line());
}

void c_textbox::offer_selection() const {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Only on systems that have a primary selection.
    if (has_selection() && clipboard->supportsSelection())
        clipboard->setText(selected_text(), QClipboard::Selection);
}

void c_textbox::set_modified(bool on) {
    // false makes the current undo top the saved point; true stores k_never_clean, the value
    // replace_range also uses.
    clean_id_ = on ? k_never_clean : top_id();
    update_modified();
}

void c_textbox::update_modified() {
    // Undoing or redoing back to the saved text makes it unmodified again.
    const bool on = top_id() != clean_id_;
    // The signal is emitted only when the flag actually changes.
    if (modified_ == on) return;
    modified_ = on;
    emit modificationChanged(on);
}

void c_textbox::set_read_only(bool on) {
    read_only_ = on;
    // Read-only text takes no input method events.
    setAttribute(Qt::WA_InputMethodEnabled, !on);
    viewport()->update();
}

void c_textbox::set_word_wrap(bool on) {
    if (wrap_ == on) return;
    wrap_ = on;
    // Rows depend on wrapping, so layouts are rebuilt; the top keeps only its line, and its other
    // two fields are zeroed.
    forget_layouts();
    top_ = t_row{top_.line, 0, 0};
    horizontalScrollBar()->setValue(0);
    update_bars();
    ensure_caret_visible();
    viewport()->update();
}

// ---- characters

std::size_t c_textbox::snap(std::size_t offset) const {
    // Offsets past the end clamp to the store's size.
    offset = std::min(offset, store_.size());
    const std::size_t line = store_.line_of(offset);
    const std::size_t end = store_.content_end(line);
    // An offset at or past content_end snaps back to content_end unless it is exactly line_limit.
    if (offset >= end) return offset == store_.line_limit(line) ? offset : end;
    // The start of the character holding offset.
    const auto made = laid(line, segment_of(line, offset));
    // offsets maps each layout unit to a byte offset in ascending order; upper_bound minus one
    // gives the last mapped offset not after the given one.
    return *(std::upper_bound(made->offsets.begin(), made->offsets.end(), offset) - 1);
}

std::size_t c_textbox::next_char(std::size_t offset) const {
    const std::size_t line = store_.line_of(offset);
    // At or past content_end the next position is line_limit, so the line end is crossed in one
    // step.
    if (offset >= store_.content_end(line)) return store_.line_limit(line);
    const auto made = laid(line, segment_of(line, offset));
    return *std::upper_bound(made->offsets.begin(), made->offsets.end(), offset);
}

std::size_t c_textbox::previous_char(std::size_t offset) const {
    const std::size_t line = store_.line_of(offset);
    // At a line start the previous position is the content end of the line before, so the line end
    // is also one step back.
    if (offset == store_.line_start(line)) return line == 0 ? 0 : store_.content_end(line - 1);
    // A segment's start steps back into the segment before.
    const auto made = laid(line, segment_of(line, offset - 1));
    // lower_bound minus one gives the last mapped offset before the given one.
    return *(std::lower_bound(made->offsets.begin(), made->offsets.end(), offset) - 1);
}

std::size_t c_textbox::word_edge(std::size_t offset, bool forward) const {
    const std::size_t line = store_.line_of(offset);
    // At line edges a word move falls back to a one-character step across the line end.
    if (forward && offset >= store_.content_end(line)) return next_char(offset);
    if (!forward && offset == store_.line_start(line)) return previous_char(offset);
    // Going backward uses the segment of offset - 1, so a segment start reads the segment before
    // it.
    const auto made = laid(line, segment_of(line, forward ? offset : offset - 1));
    const int unit = unit_of(*made, offset);
    const int to = forward ? made->layout.nextCursorPosition(unit, QTextLayout::SkipWords)
                           : made->layout.previousCursorPosition(unit, QTextLayout::SkipWords);
    // The layout's cursor position is clamped into the offsets table before it is mapped back to
    // bytes.
    return made->offsets[static_cast<std::size_t>(
        std::clamp(to, 0, static_cast<int>(made->offsets.size()) - 1))];
}

// ---- caret

void c_textbox::move_caret(std::size_t to, bool keep_anchor, bool keep_x) {
    // The caret is stored as given, not snapped, so callers pass character starts.
    caret_ = to;
    if (!keep_anchor) anchor_ = to;
    if (!keep_x) wanted_x_ = -1;
    // The caret is shown and the blink restarted, so it stays visible while it moves.
    caret_shown_ = true;
    if (hasFocus()) blink_.start();
    ensure_caret_visible();
    viewport()->update();
    if (hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void c_textbox::blink() {
    caret_shown_ = !caret_shown_;
    viewport()->update();
}

// ---- events

void c_textbox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Rows wrap at the view's width.
    if (wrap_) forget_layouts();
    update_bars();
}

bool c_textbox::focusNextPrevChild(bool next) {
    // Tab is a character of the text.
    return read_only_ ? QAbstractScrollArea::focusNextPrevChild(next) : false;
}

void c_textbox::keyPressEvent(QKeyEvent* event) {
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // Standard shortcuts are tested before the key switch, so they take precedence over the keys
    // below.
    if (event == QKeySequence::Copy) return copy();
    if (event == QKeySequence::Cut) return cut();
    if (event == QKeySequence::Paste) return paste();
    if (event == QKeySequence::Undo) return undo();
    if (event == QKeySequence::Redo) return redo();
    if (event == QKeySequence::SelectAll) return select_all();

    auto vertical = [&](int rows) {
        qreal x = 0;
        t_row row = caret_row(&x);
        // The first vertical move records the caret's x; later moves keep it (keep_x), so passing
        // a short line does not lose the column.
        if (wanted_x_ < 0) wanted_x_ = x;
        const bool moved = step_row(row, rows);
        std::size_t to = offset_in_row(row, wanted_x_);
        // When no row is left in that direction, the caret goes to the very start or end of the
        // text.
        if (!moved) to = rows < 0 ? 0 : store_.size();
        move_caret(to, shift, true);
    };
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool forward = event->key() == Qt::Key_Right;
        // Without Shift, an arrow collapses a selection to its side in the arrow's direction
        // instead of moving.
        if (!shift && has_selection())
            move_caret(forward ? selection_end() : selection_start(), false);
        else if (ctrl)
            move_caret(word_edge(caret_, forward), shift);
        else
            move_caret(forward ? next_char(caret_) : previous_char(caret_), shift);
        return;
    }
    case Qt::Key_Up:
        return vertical(-1);
    case Qt::Key_Down:
        return vertical(1);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is page_lines() less one, and at least one; the top scrolls by that much and the
        // caret moves the same number of rows.
        const int rows = std::max(1, page_lines() - 1);
        const int delta = event->key() == Qt::Key_PageUp ? -rows : rows;
        t_row top = top_;
        step_row(top, delta);
        set_top(top);
        return vertical(delta);
    }
    case Qt::Key_Home:
    case Qt::Key_End: {
        const bool home = event->key() == Qt::Key_Home;
        if (ctrl) return move_caret(home ? 0 : store_.size(), shift);
        // The ends of the caret's row.
        const t_row row = caret_row(nullptr);
        const auto made = laid(row.line, row.segment);
        const QTextLine line = made->layout.lineAt(row.row);
        std::size_t to = made->offsets.front();
        if (line.isValid()) {
            // End starts at the unit just past the row's text.
            int unit = home ? line.textStart() : line.textStart() + line.textLength();
            const bool last_row = row.row + 1 >= made->layout.lineCount();
            // Except on a segment's last row that reaches the line's content end, End steps back
            // one unit, so the caret stays on this row instead of landing on the next row's start.
            if (!home && (!last_row || made->offsets.back() < store_.content_end(row.line)))
                unit = std::max(line.textStart(), unit - 1);
            to = made->offsets[static_cast<std::size_t>(unit)];
        }
        return move_caret(to, shift);
    }
    case Qt::Key_Backspace:
        if (read_only_) return;
        // A selection is deleted whole; otherwise one character goes, or with Ctrl everything back
        // to the word edge.
        if (has_selection())
            edit(selection_start(), selection_end(), std::string_view(), false);
        else if (caret_ > 0)
            edit(ctrl ? word_edge(caret_, false) : previous_char(caret_), caret_,
                 std::string_view(), false);
        return;
    case Qt::Key_Delete:
        if (read_only_) return;
        if (has_selection())
            edit(selection_start(), selection_end(), std::string_view(), false);
        else if (caret_ < store_.size())
            edit(caret_, ctrl ? word_edge(caret_, true) : next_char(caret_), std::string_view(),
                 false);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (read_only_) return;
        // Inserts the store's own line end and counts as typing, so it can merge into the
        // preceding typed run.
        edit(selection_start(), selection_end(), store_.new_line(), true);
        return;
    case Qt::Key_Tab:
        // Ctrl+Tab breaks out; below, its Ctrl makes it a command, so it is ignored and left to
        // the parent.
        if (read_only_ || ctrl) break;
        edit(selection_start(), selection_end(), "\t", true);
        return;
    default:
        break;
    }
    const QString text = event->text();
    const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isPrint() || c == QLatin1Char('\t');
    });
    // Ctrl without Alt is a command; Ctrl with Alt is let through as typing, as AltGr keys arrive
    // that way.
    const bool command = ctrl && !(event->modifiers() & Qt::AltModifier);
    if (printable && !command && !read_only_) {
        insert_typed(text);
        return;
    }
    // Unhandled keys are ignored so the parent widget receives them.
    event->ignore();
}

void c_textbox::keyReleaseEvent(QKeyEvent* event) {
    // A selection made with Shift and the arrows is offered when Shift goes up.
    if (event->key() == Qt::Key_Shift) offer_selection();
    QAbstractScrollArea::keyReleaseEvent(event);
}

void c_textbox::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton) {
        // The desktop's primary selection goes where the middle button is.
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (read_only_ || !clipboard->supportsSelection()) return;
        const QString text = clipboard->text(QClipboard::Selection);
        if (text.isEmpty()) return;
        const std::size_t at = offset_at(event->position().toPoint());
        // Inserted at the pointer as its own undo step; after_change then puts the caret after the
        // text.
        edit(at, at, system_lines(text), false);
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    setFocus(Qt::MouseFocusReason);
    selecting_ = true;
    // Shift-click keeps the existing anchor and extends the selection.
    move_caret(offset_at(event->position().toPoint()), event->modifiers() & Qt::ShiftModifier);
}

void c_textbox::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_ || !(event->buttons() & Qt::LeftButton)) return;
    drag_point_ = event->position().toPoint();
    // Dragging above or below the view starts the scroll timer, and coming back inside stops it.
    const bool outside = drag_point_.y() < 0 || drag_point_.y() >= viewport()->height();
    if (outside && !drag_scroll_.isActive()) drag_scroll_.start();
    if (!outside) drag_scroll_.stop();
    move_caret(offset_at(drag_point_), true);
}

void c_textbox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    selecting_ = false;
    drag_scroll_.stop();
    offer_selection();
}

void c_textbox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const std::size_t at = offset_at(event->position().toPoint());
    const std::size_t line = store_.line_of(at);
    const auto made = laid(line, segment_of(line, at));
    const QString text = made->layout.text();
    if (text.isEmpty()) return;
    // Clamped so that a click past the segment's last character selects the word before it.
    const int unit = std::min(unit_of(*made, at), static_cast<int>(text.size()) - 1);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    words.setPosition(unit);
    int start = unit;
    // If the unit is not already at the start of a word, it steps back to the previous boundary.
    if (!(words.isAtBoundary() && (words.boundaryReasons() & QTextBoundaryFinder::StartOfItem)))
        start = std::max(0, static_cast<int>(words.toPreviousBoundary()));
    words.setPosition(unit);
    int end = static_cast<int>(words.toNextBoundary());
    // toNextBoundary returns -1 when there is no next boundary, so the word runs to the end of the
    // text.
    if (end < 0) end = static_cast<int>(text.size());
    // The anchor is set directly, and move_caret with keep_anchor leaves it in place.
    anchor_ = made->offsets[static_cast<std::size_t>(start)];
    move_caret(made->offsets[static_cast<std::size_t>(end)], true);
    // Cleared so that moves after the double click do not drag the selection.
    selecting_ = false;
    offer_selection();
}

void c_textbox::dragEnterEvent(QDragEnterEvent* event) {
    // Text from other programs; files are the window's affair.
    if (!read_only_ && event->mimeData()->hasText() && !event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void c_textbox::dragMoveEvent(QDragMoveEvent* event) {
    // The same test as dragEnterEvent: only text that carries no URLs.
    if (read_only_ || !event->mimeData()->hasText() || event->mimeData()->hasUrls()) return;
    event->acceptProposedAction();
    // The caret shows where the text will go.
    move_caret(offset_at(event->position().toPoint()), false);
}

void c_textbox::dropEvent(QDropEvent* event) {
    if (read_only_ || !event->mimeData()->hasText() || event->mimeData()->hasUrls()) return;
    const std::size_t at = offset_at(event->position().toPoint());
    const std::string bytes = system_lines(event->mimeData()->text());
    edit(at, at, bytes, false);
    // Selects the dropped bytes; edit had left the caret after them.
    set_selection(at, at + bytes.size());
    event->acceptProposedAction();
}

void c_textbox::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // The caret is visible at once on focus, before the first blink.
    caret_shown_ = true;
    blink_.start();
    viewport()->update();
}

void c_textbox::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

void c_textbox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A font change alters every layout and row height.
    if (event->type() == QEvent::FontChange) {
        forget_layouts();
        update_bars();
        ensure_caret_visible();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        viewport()->update();
}

void c_textbox::inputMethodEvent(QInputMethodEvent* event) {
    if (read_only_) {
        event->ignore();
        return;
    }
    // Committed text or a replacement becomes an edit; an event with only preedit text changes no
    // bytes.
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        std::size_t from = selection_start();
        std::size_t to = selection_end();
        if (event->replacementLength() > 0 || event->replacementStart() != 0) {
            // A replacement around the caret, in units of the text the
            // input method was given (the caret's segment).
            const std::size_t line = store_.line_of(caret_);
            const auto made = laid(line, segment_of(line, caret_));
            const int last = static_cast<int>(made->offsets.size()) - 1;
            // Both ends are clamped into the segment's unit table, and b never comes before a.
            const int a = std::clamp(unit_of(*made, caret_) + event->replacementStart(), 0, last);
            const int b = std::clamp(a + event->replacementLength(), a, last);
            from = made->offsets[static_cast<std::size_t>(a)];
            to = made->offsets[static_cast<std::size_t>(b)];
        }
        // Counts as typing, so committed text can merge with a typed run.
        edit(from, to, ui::to_sjis(event->commitString()), true);
    }
    preedit_ = event->preeditString();
    // The preedit caret is at its end unless a Cursor attribute places it.
    preedit_caret_ = static_cast<int>(preedit_.size());
    preedit_formats_.clear();
    for (const QInputMethodEvent::Attribute& a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor) {
            preedit_caret_ = std::clamp(a.start, 0, static_cast<int>(preedit_.size()));
        } else if (a.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format = a.value.value<QTextFormat>().toCharFormat();
            if (format.isValid())
                preedit_formats_.append(QTextLayout::FormatRange{a.start, a.length, format});
        }
    }
    // Preedit text without formats gets a plain underline, so it stands apart from committed text.
    if (!preedit_.isEmpty() && preedit_formats_.isEmpty()) {
        QTextCharFormat underline;
        underline.setFontUnderline(true);
        preedit_formats_.append(
            QTextLayout::FormatRange{0, static_cast<int>(preedit_.size()), underline});
    }
    viewport()->update();
    event->accept();
}

QVariant c_textbox::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The input method sees the caret's segment of its line.
    const std::size_t line = store_.line_of(caret_);
    switch (query) {
    case Qt::ImEnabled:
        return !read_only_;
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return static_cast<int>(inputMethodHints());
    case Qt::ImCursorRectangle:
        return caret_rect().translated(viewport()->pos());
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition: {
        const auto made = laid(line, segment_of(line, caret_));
        const std::size_t at = query == Qt::ImCursorPosition ? caret_ : anchor_;
        // The anchor may lie in another segment or line, so the offset is clamped into the caret's
        // segment before it becomes a unit.
        return unit_of(*made, std::clamp(at, made->offsets.front(), made->offsets.back()));
    }
    case Qt::ImSurroundingText:
        return laid(line, segment_of(line, caret_))->layout.text();
    case Qt::ImCurrentSelection:
        return selected_text();
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
