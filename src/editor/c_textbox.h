// The editor window's text box. It keeps the text as stored bytes
// (c_text_store) and lays out only the lines in view, so that a text of
// millions of lines opens, and takes a text operation's result, in about
// the time of reading its bytes.
//
// Positions are byte offsets into the stored text, always at a character's
// start (a CR LF is one character). It has a caret and a selection, typing,
// the input method with its composition shown in place, the clipboard, an
// undo history, read-only mode, wrapping at the window's width, and scroll
// bars: the vertical one counts lines, the horizontal one pixels.
#pragma once

#include "editor/text_store.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <QTextLayout>
#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class c_textbox : public QAbstractScrollArea {
    Q_OBJECT

  public:
    explicit c_textbox(QWidget* parent = nullptr);
    ~c_textbox() override;

    // ---- text
    const c_text_store& store() const { return store_; }
    const std::string& bytes() const { return store_.bytes(); }
    // A new text: caret and view at the start, no undo history, unmodified.
    void set_text(std::string bytes);
    // Replaces [from, to) and puts the caret after the new bytes, leaving
    // no undo record: the history is dropped (older records would no longer
    // fit the text).
    void replace_range(std::size_t from, std::size_t to, std::string_view with);
    // The text as screen text, each line end one LF; and a new text from
    // screen text, LF written as the text's new-line end.
    QString plain_text() const;
    void set_plain_text(const QString& text);

    // ---- caret and selection
    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t selection_start() const { return std::min(caret_, anchor_); }
    std::size_t selection_end() const { return std::max(caret_, anchor_); }
    bool has_selection() const { return caret_ != anchor_; }
    std::string_view selected_bytes() const;
    QString selected_text() const;
    // Selects [anchor, caret) (either way round), snapped to characters,
    // and scrolls the caret into view.
    void set_selection(std::size_t anchor, std::size_t caret);
    void set_caret(std::size_t offset) { set_selection(offset, offset); }
    void select_all();

    // ---- editing as the user does it (nothing in read-only mode)
    void undo();
    void redo();
    bool undo_available() const { return !undo_.empty(); }
    void copy() const;
    void cut();
    void paste();

    bool is_modified() const { return modified_; }
    void set_modified(bool on);
    bool is_read_only() const { return read_only_; }
    void set_read_only(bool on);
    bool word_wrap() const { return wrap_; }
    void set_word_wrap(bool on);

    // ---- view
    // The first line in view (the vertical bar's value).
    std::size_t top_line() const { return top_.line; }
    // Lines that fit into the view without wrapping.
    int page_lines() const;

  signals:
    void modificationChanged(bool modified);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool next) override;

  public:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    // A piece of a line laid out for the screen, and the byte offset of
    // each of its UTF-16 units (one more at the end).
    struct t_laid_line {
        QTextLayout layout;
        std::vector<std::size_t> offsets;
        qreal height = 0;
    };
    // A row of the view: a line, a segment of it, a row of the segment's
    // wrapped layout.
    struct t_row {
        std::size_t line = 0;
        int segment = 0;
        int row = 0;
        bool operator<(const t_row& o) const {
            return line != o.line         ? line < o.line
                   : segment != o.segment ? segment < o.segment
                                          : row < o.row;
        }
        bool operator==(const t_row& o) const = default;
    };
    struct t_edit {
        std::size_t at = 0;
        std::string removed;
        std::string inserted;
        std::size_t caret_before = 0;
        std::size_t anchor_before = 0;
        bool typing = false;
        std::uint64_t id = 0;
    };
    static constexpr std::uint64_t k_never_clean = ~std::uint64_t{0};
    // The record on top of the undo history; 0 when it is empty.
    std::uint64_t top_id() const { return undo_.empty() ? 0 : undo_.back().id; }
    void update_modified();

    // Lines are laid out in segments of at most k_segment_bytes (cut at a
    // character): a line of megabytes costs no more to edit and show than
    // the segments in view. Segments follow one another as rows.
    static constexpr std::size_t k_segment_bytes = 2048;
    std::size_t line_bytes(std::size_t line) const {
        return store_.content_end(line) - store_.line_start(line);
    }
    bool one_segment(std::size_t line) const { return line_bytes(line) <= k_segment_bytes; }
    // The bar steps of a line beyond its first: one per k_segment_bytes.
    std::size_t extra_bar_units(std::size_t line) const {
        return line_bytes(line) > 0 ? (line_bytes(line) - 1) / k_segment_bytes : 0;
    }
    const std::vector<std::size_t>& segment_starts(std::size_t line) const;
    int segment_of(std::size_t line, std::size_t offset) const;
    std::size_t segment_end(std::size_t line, int segment) const;
    // A segment's layout, kept until the text, font, width or wrapping
    // change; with_preedit adds the composition (never kept).
    std::shared_ptr<const t_laid_line> laid(std::size_t line, int segment,
                                            bool with_preedit = false) const;
    void forget_layouts();
    int rows_in(std::size_t line, int segment) const;
    qreal row_height() const;
    qreal text_width() const;
    qreal left_margin() const { return 4; }
    // The unit index of an offset in a laid segment.
    static int unit_of(const t_laid_line& laid, std::size_t offset);
    // Each segment in view from the top, with the y of its layout's origin,
    // until visit returns false.
    void for_each_visible(const std::function<bool(const t_row& first, const t_laid_line& laid,
                                                   qreal top)>& visit) const;
    std::size_t offset_at(const QPoint& point) const;
    QRect caret_rect() const;
    std::size_t snap(std::size_t offset) const;
    std::size_t next_char(std::size_t offset) const;
    std::size_t previous_char(std::size_t offset) const;
    std::size_t word_edge(std::size_t offset, bool forward) const;
    // The caret's row and x; moving the caret by rows keeps x.
    t_row caret_row(qreal* x) const;
    std::size_t offset_in_row(t_row row, qreal x) const;
    bool step_row(t_row& row, int delta) const;
    int segment_count(std::size_t line) const;
    // The row itself, or the nearest one that exists (after an edit made
    // its line shorter or its segment wrap into fewer rows).
    t_row existing(t_row row) const;
    // The vertical bar counts lines, and a long line one step per
    // k_segment_bytes of it, so that the bar reaches into a line of
    // megabytes too.
    std::size_t bar_unit_of(const t_row& row) const;
    // The first bar unit of every line, brought up to date after a change.
    const std::vector<std::size_t>& bar_units() const;
    t_row row_of_bar_unit(std::size_t unit) const;
    void move_caret(std::size_t to, bool keep_anchor, bool keep_x = false);
    void ensure_caret_visible();
    void update_bars();
    void set_top(t_row top);
    // Typing, pasting and deleting: one undoable edit of the selection or
    // [from, to). Callers check read-only mode; edits of the program's own
    // go through replace_range.
    void edit(std::size_t from, std::size_t to, std::string_view with, bool typing);
    void insert_typed(const QString& text);
    // Screen text as bytes with the text's own line end.
    std::string system_lines(QString text) const;
    // The selection as the desktop's primary selection (middle-click paste).
    void offer_selection() const;
    void after_change(std::size_t caret);
    void blink();

    c_text_store store_;
    std::size_t caret_ = 0;
    std::size_t anchor_ = 0;
    qreal wanted_x_ = -1;
    t_row top_;
    // The top row that shows the text's end at the view's bottom.
    t_row last_top_;
    bool modified_ = false;
    bool read_only_ = false;
    bool wrap_ = true;
    bool caret_shown_ = true;
    bool selecting_ = false;
    // While the view sets the bar itself (the row within the top line stays).
    bool setting_top_ = false;
    QString preedit_;
    int preedit_caret_ = 0;
    QList<QTextLayout::FormatRange> preedit_formats_;
    std::vector<t_edit> undo_;
    std::vector<t_edit> redo_;
    std::uint64_t next_id_ = 1;
    // The top record when the text was saved or set.
    std::uint64_t clean_id_ = 0;
    QTimer blink_;
    QTimer drag_scroll_;
    QPoint drag_point_;
    // Segment starts of long lines, and laid segments.
    mutable std::unordered_map<std::size_t, std::vector<std::size_t>> segments_;
    mutable std::unordered_map<std::uint64_t, std::shared_ptr<const t_laid_line>> layouts_;
    // The first bar unit of every line when some line is long (empty
    // otherwise: a unit is a line), rebuilt after a change.
    mutable std::vector<std::size_t> bar_units_;
    mutable bool bar_units_stale_ = true;
};
