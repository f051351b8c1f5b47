// The text box's view: segments of lines laid out on demand, rows, the
// scroll bars, keeping the caret in view, hit tests and painting.
#include "editor/c_textbox.h"

#include "platform/ui/ui_text.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// A line that never wraps is laid out this wide.
constexpr qreal k_unwrapped_width = 1.0e7;
// Laid segments kept at most (a few screens).
constexpr std::size_t k_kept_layouts = 1024;

} // namespace

// ---- segments and layouts

const std::vector<std::size_t>& c_textbox::segment_starts(std::size_t line) const {
    // Builds a line's segment starts on first request and keeps them in segments_ until
    // forget_layouts. A new segment begins at the first character start at least k_segment_bytes
    // past the previous one, so a cut never falls inside a character. For example, a line of 5000
    // one-byte characters at offset 0 gets starts {0, 2048, 4096}.
    const std::size_t start = store_.line_start(line);
    const std::size_t end = store_.content_end(line);
    // The entry is inserted before it is filled, so a second call for the same line returns the
    // kept vector without walking the bytes again.
    auto [it, added] = segments_.try_emplace(line);
    if (added) {
        std::vector<std::size_t>& starts = it->second;
        starts.push_back(start);
        const std::string_view bytes(store_.bytes());
        std::size_t i = start;
        std::size_t piece = start;
        while (i < end) {
            if (i - piece >= k_segment_bytes) {
                starts.push_back(i);
                piece = i;
            }
            // At most two bytes are passed, so the character step never reads past the line's
            // content end.
            i += ui::unit_bytes(bytes.substr(i, std::min<std::size_t>(2, end - i)));
        }
    }
    return it->second;
}

// Short lines answer 0 without building the start table. Otherwise upper_bound finds the first
// start after offset, and the segment is the one before it. For example, with starts {0, 2048,
// 4096}, offset 2048 gives index 2 minus 1, which is segment 1.
int c_textbox::segment_of(std::size_t line, std::size_t offset) const {
    if (one_segment(line)) return 0;
    const std::vector<std::size_t>& starts = segment_starts(line);
    const auto it = std::upper_bound(starts.begin(), starts.end(), offset);
    // Clamped at 0 for an offset before the line's first start.
    return static_cast<int>(std::max<std::ptrdiff_t>(0, it - starts.begin() - 1));
}

std::size_t c_textbox::segment_end(std::size_t line, int segment) const {
    if (one_segment(line)) return store_.content_end(line);
    const std::vector<std::size_t>& starts = segment_starts(line);
    const auto next = static_cast<std::size_t>(segment) + 1;
    return next < starts.size() ? starts[next] : store_.content_end(line);
}

void c_textbox::forget_layouts() {
    segments_.clear();
    layouts_.clear();
    bar_units_stale_ = true;
}

std::shared_ptr<const c_textbox::t_laid_line> c_textbox::laid(std::size_t line, int segment,
                                                              bool with_preedit) const {
    segment = std::clamp(segment, 0, segment_count(line) - 1);
    const std::uint64_t key =
        static_cast<std::uint64_t>(line) << 24 | static_cast<std::uint32_t>(segment);
    // Only the caret's own segment gets the composition, and only while there is one.
    const bool preedit = with_preedit && !preedit_.isEmpty() && store_.line_of(caret_) == line &&
                         segment_of(line, caret_) == segment;
    if (!preedit)
        if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;

    auto made = std::make_shared<t_laid_line>();
    const std::size_t start = segment == 0
                                  ? store_.line_start(line)
                                  : segment_starts(line)[static_cast<std::size_t>(segment)];
    const std::size_t end = segment_end(line, segment);
    const QString text = ui::to_qt_mapped(
        std::string_view(store_.bytes()).substr(start, end - start), start, made->offsets);
    QTextLayout& layout = made->layout;
    layout.setText(text);
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(wrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')) * 8);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    // The composition is laid in at the caret's unit. Its formats are given relative to the
    // composition, so they are shifted by that unit.
    if (preedit) {
        const int at = unit_of(*made, caret_);
        layout.setPreeditArea(at, preedit_);
        QList<QTextLayout::FormatRange> formats = preedit_formats_;
        for (QTextLayout::FormatRange& f : formats)
            f.start += at;
        layout.setFormats(formats);
    }
    layout.beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine row = layout.createLine();
        if (!row.isValid()) break;
        // Without wrapping each row gets a width so large that the whole segment stays one row.
        row.setLineWidth(wrap_ ? text_width() : k_unwrapped_width);
        row.setPosition(QPointF(0, y));
        y += row.height();
    }
    layout.endLayout();
    // The segment's height is the sum of its rows. for_each_visible uses it to place the next
    // segment.
    made->height = y;
    if (!preedit) {
        // When the cache is full it is emptied completely rather than trimmed, so the next paint
        // lays out the segments in view again.
        if (layouts_.size() >= k_kept_layouts) layouts_.clear();
        layouts_.emplace(key, made);
    }
    return made;
}

// Offsets are ascending, so lower_bound finds the first unit at or after offset. Anything past the
// segment maps to the last entry, the segment's end.
int c_textbox::unit_of(const t_laid_line& laid, std::size_t offset) {
    const auto it = std::lower_bound(laid.offsets.begin(), laid.offsets.end(), offset);
    const auto last = static_cast<std::ptrdiff_t>(laid.offsets.size()) - 1;
    return static_cast<int>(std::min<std::ptrdiff_t>(it - laid.offsets.begin(), last));
}

int c_textbox::rows_in(std::size_t line, int segment) const {
    // Unwrapped segments are one row by construction, so no layout is needed to count them.
    if (!wrap_) return 1;
    return std::max(1, laid(line, segment)->layout.lineCount());
}

qreal c_textbox::row_height() const {
    // At least 1, so that page_lines and other divisions by it never divide by zero.
    return std::max<qreal>(1, QFontMetricsF(font()).height());
}

qreal c_textbox::text_width() const {
    return std::max<qreal>(8, viewport()->width() - 2 * left_margin());
}

// Only whole rows count; a partly shown row at the bottom is not included.
int c_textbox::page_lines() const {
    return static_cast<int>(viewport()->height() / row_height());
}

// ---- rows

int c_textbox::segment_count(std::size_t line) const {
    return one_segment(line) ? 1 : static_cast<int>(segment_starts(line).size());
}

c_textbox::t_row c_textbox::existing(t_row row) const {
    // Expects at least one line in the store. A row past the end becomes the last line's first
    // row.
    if (row.line >= store_.line_count()) return t_row{store_.line_count() - 1, 0, 0};
    row.segment = std::clamp(row.segment, 0, segment_count(row.line) - 1);
    row.row = std::clamp(row.row, 0, rows_in(row.line, row.segment) - 1);
    return row;
}

// Walks row by row across wrapped rows, segments and lines. It returns false at the text's start
// or end, and leaves row at the edge it reached, so callers still get a partial move.
bool c_textbox::step_row(t_row& row, int delta) const {
    for (; delta > 0; --delta) {
        if (row.row + 1 < rows_in(row.line, row.segment)) {
            ++row.row;
        } else if (row.segment + 1 < segment_count(row.line)) {
            ++row.segment;
            row.row = 0;
        } else if (row.line + 1 < store_.line_count()) {
            row = t_row{row.line + 1, 0, 0};
        } else {
            return false;
        }
    }
    for (; delta < 0; ++delta) {
        if (row.row > 0) {
            --row.row;
        } else if (row.segment > 0) {
            --row.segment;
            row.row = rows_in(row.line, row.segment) - 1;
        } else if (row.line > 0) {
            --row.line;
            row.segment = segment_count(row.line) - 1;
            row.row = rows_in(row.line, row.segment) - 1;
        } else {
            return false;
        }
    }
    return true;
}

c_textbox::t_row c_textbox::caret_row(qreal* x) const {
    t_row r;
    r.line = store_.line_of(caret_);
    r.segment = segment_of(r.line, caret_);
    const auto made = laid(r.line, r.segment);
    const int unit = unit_of(*made, caret_);
    const QTextLine row = made->layout.lineForTextPosition(unit);
    if (row.isValid()) {
        r.row = row.lineNumber();
        // The x is measured in the layout without the composition, and ensure_caret_visible and
        // vertical caret moves use it.
        if (x) *x = row.cursorToX(unit);
    } else if (x) {
        *x = 0;
    }
    return r;
}

std::size_t c_textbox::offset_in_row(t_row row, qreal x) const {
    const auto made = laid(row.line, row.segment);
    const int rows = made->layout.lineCount();
    const QTextLine line = made->layout.lineAt(std::min(row.row, rows - 1));
    if (!line.isValid()) return made->offsets.front();
    // xToCursor may answer a unit past the row.
    int unit = line.xToCursor(x);
    // The end of a wrapped row is the next row's start: stay on this row.
    if (row.row + 1 < rows && unit >= line.textStart() + line.textLength())
        unit = std::max(line.textStart(), line.textStart() + line.textLength() - 1);
    return made->offsets[static_cast<std::size_t>(unit)];
}

void c_textbox::for_each_visible(
    const std::function<bool(const t_row&, const t_laid_line&, qreal)>& visit) const {
    const qreal height = viewport()->height();
    t_row r = top_;
    qreal y = 0;
    while (r.line < store_.line_count() && y < height) {
        const auto made = laid(r.line, r.segment, true);
        // top_ may point into the middle of a segment. The segment's origin is put above the view
        // by the y of that row, so the rows before it are drawn outside the view.
        const int first = std::min(r.row, made->layout.lineCount() - 1);
        const qreal top = y - (first > 0 ? made->layout.lineAt(first).y() : 0);
        if (!visit(r, *made, top)) return;
        y = top + made->height;
        // On to the next segment's first row.
        r.row = rows_in(r.line, r.segment) - 1;
        if (!step_row(r, 1)) return;
    }
}

std::size_t c_textbox::offset_at(const QPoint& point) const {
    const qreal dx = left_margin() - horizontalScrollBar()->value();
    // A point above the view, as in a drag past the top, maps into the top row.
    if (point.y() < 0) return offset_in_row(top_, point.x() - dx);
    std::size_t found = store_.size();
    bool done = false;
    t_row last = top_;
    for_each_visible([&](const t_row& first, const t_laid_line& made, qreal top) {
        last = first;
        const int rows = made.layout.lineCount();
        // Rows are tested top-down; the first whose bottom lies below the point's y takes the hit.
        for (int r = std::max(0, first.row); r < rows; ++r) {
            const QTextLine line = made.layout.lineAt(r);
            if (point.y() < top + line.y() + line.height()) {
                found = offset_in_row(t_row{first.line, first.segment, r}, point.x() - dx);
                done = true;
                return false;
            }
        }
        last.row = rows - 1;
        return true;
    });
    // Below the text's end: the last row in view.
    return done ? found : offset_in_row(last, point.x() - dx);
}

QRect c_textbox::caret_rect() const {
    qreal x = 0;
    const t_row caret = caret_row(&x);
    QRect rect;
    for_each_visible([&](const t_row& first, const t_laid_line& made, qreal top) {
        // Only the caret's segment matters. If it is not in view, rect stays null and a one-pixel
        // rect at the view's top-left is used.
        if (first.line != caret.line || first.segment != caret.segment) return true;
        const QTextLine row = made.layout.lineAt(std::min(caret.row, made.layout.lineCount() - 1));
        const qreal left = left_margin() - horizontalScrollBar()->value() + x;
        rect = QRectF(left, top + row.y(), 1, row.height()).toAlignedRect();
        return false;
    });
    if (rect.isNull()) rect = QRect(0, 0, 1, static_cast<int>(row_height()));
    return rect;
}

// ---- scrolling

const std::vector<std::size_t>& c_textbox::bar_units() const {
    // Built only when some line is longer than a segment; otherwise it stays empty and a line's
    // bar unit is its line number. For example, lines of 100, 5000 and 10 bytes get extra units 0,
    // 2 and 0, giving units {0, 1, 4}.
    if (bar_units_stale_) {
        bar_units_.clear();
        if (store_.widest() > k_segment_bytes) {
            bar_units_.reserve(store_.line_count());
            std::size_t unit = 0;
            for (std::size_t line = 0; line < store_.line_count(); ++line) {
                bar_units_.push_back(unit);
                unit += 1 + extra_bar_units(line);
            }
        }
        bar_units_stale_ = false;
    }
    return bar_units_;
}

// The row's first byte selects a step inside its line, capped at the line's extra units. For
// example, a row starting 3000 bytes into a line whose first unit is 1 gives 1 + 3000/2048 = 2.
std::size_t c_textbox::bar_unit_of(const t_row& row) const {
    const std::vector<std::size_t>& units = bar_units();
    if (units.empty()) return row.line;
    const auto made = laid(row.line, row.segment);
    const QTextLine line = made->layout.lineAt(std::min(row.row, made->layout.lineCount() - 1));
    const std::size_t at =
        made->offsets[static_cast<std::size_t>(line.isValid() ? line.textStart() : 0)];
    return units[row.line] + std::min(extra_bar_units(row.line),
                                      (at - store_.line_start(row.line)) / k_segment_bytes);
}

c_textbox::t_row c_textbox::row_of_bar_unit(std::size_t unit) const {
    const std::vector<std::size_t>& units = bar_units();
    // Without long lines a unit is a line, clamped to the last line.
    if (units.empty()) return t_row{std::min(unit, store_.line_count() - 1), 0, 0};
    const auto it = std::upper_bound(units.begin(), units.end(), unit);
    t_row r;
    // units[0] is 0, so for any unit upper_bound lies past the first element and the line index is
    // never negative.
    r.line = static_cast<std::size_t>(it - units.begin()) - 1;
    const std::size_t at =
        std::min(store_.line_start(r.line) + (unit - units[r.line]) * k_segment_bytes,
                 store_.content_end(r.line));
    r.segment = segment_of(r.line, at);
    const auto made = laid(r.line, r.segment);
    const QTextLine line = made->layout.lineForTextPosition(unit_of(*made, at));
    r.row = line.isValid() ? line.lineNumber() : 0;
    return r;
}

void c_textbox::set_top(t_row top) {
    // The view never scrolls past the top row that shows the text's end at the bottom.
    if (last_top_ < top) top = last_top_;
    top_ = top;
    // The bar value is coarser than a row. The flag stops scrollContentsBy from recomputing top_
    // from it, which would drop the row within the top line.
    setting_top_ = true;
    verticalScrollBar()->setValue(
        static_cast<int>(std::min<std::size_t>(bar_unit_of(top), INT32_MAX)));
    setting_top_ = false;
    viewport()->update();
}

void c_textbox::scrollContentsBy(int, int) {
    if (!setting_top_) {
        // The bar counts lines; at its end the view shows the text's end.
        const QScrollBar* bar = verticalScrollBar();
        // At the bar's end the exact last_top_ is used, because mapping the bar value back could
        // land on an earlier row of the last line.
        top_ = bar->value() >= bar->maximum()
                   ? last_top_
                   : row_of_bar_unit(static_cast<std::size_t>(std::max(0, bar->value())));
    }
    viewport()->update();
}

void c_textbox::wheelEvent(QWheelEvent* event) {
    // By rows, so that the rows of a long wrapped line can be scrolled
    // through as well; sideways and zooming as the scroll area does them.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0 || event->modifiers() != Qt::NoModifier) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    t_row top = top_;
    // Turning the wheel away from the user (positive delta) moves up, so the rows are stepped
    // backwards.
    step_row(top, -notches * QApplication::wheelScrollLines());
    set_top(top);
    event->accept();
}

void c_textbox::ensure_caret_visible() {
    qreal x = 0;
    const t_row caret = caret_row(&x);
    const int rows = std::max(1, page_lines());
    // A caret above the view becomes the top row.
    if (caret < top_) {
        set_top(caret);
    } else {
        t_row r = top_;
        bool seen = false;
        // Otherwise at most a page of rows is walked from the top. If the caret is not reached, it
        // is put on the bottom row by stepping back rows - 1 from it.
        for (int k = 0; k < rows; ++k) {
            if (r == caret) {
                seen = true;
                break;
            }
            if (caret < r || !step_row(r, 1)) break;
        }
        if (!seen) {
            t_row top = caret;
            step_row(top, -(rows - 1));
            set_top(top);
        }
    }
    // Only without wrapping does the view scroll sideways. It jumps so that the caret ends up a
    // quarter of the width in from the edge. For example, with width 400 and bar 200, x 700 sets
    // the bar to 400, and x 50 sets it to 0.
    if (!wrap_) {
        QScrollBar* bar = horizontalScrollBar();
        const int at = static_cast<int>(std::lround(x));
        const int width = viewport()->width() - 2 * static_cast<int>(left_margin());
        if (at < bar->value())
            bar->setValue(std::max(0, at - width / 4));
        else if (at > bar->value() + width)
            bar->setValue(at - width + width / 4);
    }
}

void c_textbox::update_bars() {
    // After a change top_ may name a row or segment that no longer exists.
    top_ = existing(top_);
    QScrollBar* v = verticalScrollBar();
    const int rows = std::max(1, page_lines());
    const std::size_t count = store_.line_count();
    if (!wrap_ && store_.widest() <= k_segment_bytes) {
        last_top_ = t_row{
            count > static_cast<std::size_t>(rows) ? count - static_cast<std::size_t>(rows) : 0, 0,
            0};
    } else {
        const int segment = segment_of(count - 1, store_.size());
        last_top_ = t_row{count - 1, segment, rows_in(count - 1, segment) - 1};
        step_row(last_top_, -(rows - 1));
    }
    setting_top_ = true;
    if (last_top_ < top_) top_ = last_top_;
    v->setRange(0, static_cast<int>(std::min<std::size_t>(bar_unit_of(last_top_), INT32_MAX)));
    v->setPageStep(rows);
    v->setSingleStep(1);
    v->setValue(static_cast<int>(std::min<std::size_t>(bar_unit_of(top_), INT32_MAX)));
    setting_top_ = false;

    QScrollBar* h = horizontalScrollBar();
    if (wrap_) {
        h->setRange(0, 0);
    } else {
        // Shift-JIS bytes are half-width cells: a line of n bytes is about n
        // half-width characters wide. Long lines show in segments.
        const qreal cell = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('x'));
        // Capped at two segments' worth of cells, since long lines are laid out per segment.
        const std::size_t cells = std::min(store_.widest(), 2 * k_segment_bytes);
        const qreal wide = static_cast<qreal>(cells) * cell + 2 * left_margin();
        h->setRange(0, std::max(0, static_cast<int>(std::ceil(wide)) - viewport()->width()));
        h->setPageStep(viewport()->width());
    }
}

// ---- painting

void c_textbox::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const qreal dx = left_margin() - horizontalScrollBar()->value();
    const std::size_t from = selection_start();
    const std::size_t to = selection_end();
    const std::size_t caret_line = store_.line_of(caret_);
    const int caret_segment = segment_of(caret_line, caret_);
    const QPalette& pal = palette();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const qreal space = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    painter.setPen(pal.color(QPalette::Text));
    for_each_visible([&](const t_row& first, const t_laid_line& made, qreal top) {
        const std::size_t start = made.offsets.front();
        const std::size_t end = made.offsets.back();
        const bool has_caret = first.line == caret_line && first.segment == caret_segment;
        const bool preedit = has_caret && !preedit_.isEmpty();
        const int preedit_at = preedit ? unit_of(made, caret_) : 0;
        // The composition is inserted into the layout's text, so units at or after it are shifted
        // by its length before they are used as selection or caret positions.
        auto shown_unit = [&](std::size_t offset) {
            const int u = unit_of(made, offset);
            return preedit && u >= preedit_at ? u + static_cast<int>(preedit_.size()) : u;
        };
        QList<QTextLayout::FormatRange> selection;
        if (from < to && from <= end && to > start) {
            QTextLayout::FormatRange range;
            range.start = shown_unit(std::max(from, start));
            range.length = shown_unit(std::min(to, end)) - range.start;
            range.format.setBackground(pal.brush(group, QPalette::Highlight));
            range.format.setForeground(pal.brush(group, QPalette::HighlightedText));
            if (range.length > 0) selection.append(range);
        }
        made.layout.draw(&painter, QPointF(dx, top), selection);
        // A selected line end shows as a small block after the line's text.
        const bool line_end =
            end == store_.content_end(first.line) && end < store_.line_limit(first.line);
        if (line_end && from <= end && to > end) {
            const QTextLine last = made.layout.lineAt(made.layout.lineCount() - 1);
            painter.fillRect(
                QRectF(dx + last.naturalTextWidth(), top + last.y(), space, last.height()),
                pal.brush(group, QPalette::Highlight));
        }
        if (has_caret && caret_shown_ && hasFocus()) {
            // With a composition the caret sits inside it. For example, 3 composed units at unit 5
            // with preedit caret 1 give 5 + 3 - (3 - 1) = 6.
            const int unit = shown_unit(caret_) -
                             (preedit ? static_cast<int>(preedit_.size()) - preedit_caret_ : 0);
            made.layout.drawCursor(&painter, QPointF(dx, top), unit, 1);
        }
        return true;
    });
}
