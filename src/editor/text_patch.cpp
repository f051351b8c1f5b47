#include "editor/text_patch.h"

#include <QElapsedTimer>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace {

constexpr QChar k_block_end = QChar::ParagraphSeparator;
constexpr QChar k_line_end = QLatin1Char('\n');

// What QTextDocument spends, in tenths of a microsecond (measured on a
// million-line document): an edit, a line end removed, a line end written
// (a new block), a line dropped by emptying the whole document, and the
// characters moved per unit.
constexpr std::int64_t k_edit_cost = 30;
constexpr std::int64_t k_removed_line_cost = 5;
constexpr std::int64_t k_written_line_cost = 25;
constexpr std::int64_t k_cleared_line_cost = 1;
constexpr std::int64_t k_chars_per_cost = 16;

// Where each line starts; one more entry past the end (text size + 1), so
// that line i ends at start[i + 1] - 1.
std::vector<int> line_starts(QStringView text, QChar end) {
    std::vector<int> starts{0};
    for (qsizetype i = text.indexOf(end); i >= 0; i = text.indexOf(end, i + 1))
        starts.push_back(static_cast<int>(i) + 1);
    starts.push_back(static_cast<int>(text.size()) + 1);
    return starts;
}

class t_lines {
  public:
    t_lines(QStringView text, QChar end) : text_(text), starts_(line_starts(text, end)) {}
    int count() const { return static_cast<int>(starts_.size()) - 1; }
    int start(int line) const { return starts_[static_cast<std::size_t>(line)]; }
    int end(int line) const { return start(line + 1) - 1; }
    QStringView line(int i) const { return text_.sliced(start(i), end(i) - start(i)); }
    QStringView text() const { return text_; }

  private:
    QStringView text_;
    std::vector<int> starts_;
};

// Old lines [a, b) become new lines [c, d); the lines around it stay.
struct t_hunk {
    int a, b, c, d;
};

// A hunk as characters: old [x, y) becomes new [u, v).
struct t_span {
    int x, y, u, v;
};

t_span span_of(const t_hunk& h, const t_lines& old, const t_lines& now) {
    const int m = old.count();
    if (h.a < h.b && h.c < h.d)
        return {old.start(h.a), old.end(h.b - 1), now.start(h.c), now.end(h.d - 1)};
    if (h.a == h.b) {
        // New lines before old line a, or after the last one with the line
        // end in front.
        if (h.a < m) return {old.start(h.a), old.start(h.a), now.start(h.c), now.start(h.d)};
        const int at = old.end(m - 1);
        return {at, at, now.start(h.c) - 1, now.end(h.d - 1)};
    }
    // Old lines go with the line end after them, or the last ones with the
    // line end before them.
    if (h.b < m) return {old.start(h.a), old.start(h.b), 0, 0};
    if (h.a > 0) return {old.end(h.a - 1), old.end(m - 1), 0, 0};
    return {0, old.end(m - 1), 0, 0};
}

std::int64_t char_cost(int chars) {
    return chars / k_chars_per_cost;
}

std::int64_t hunk_cost(const t_hunk& h, const t_lines& old, const t_lines& now) {
    const t_span s = span_of(h, old, now);
    // Line ends crossed: one fewer than the lines when both sides keep the
    // lines around them apart, else one per line.
    const int removed = h.c < h.d ? std::max(0, h.b - h.a - 1) : h.b - h.a;
    const int written = h.a < h.b ? std::max(0, h.d - h.c - 1) : h.d - h.c;
    return k_edit_cost + removed * k_removed_line_cost + written * k_written_line_cost +
           char_cost((s.y - s.x) + (s.v - s.u));
}

std::int64_t total_cost(const std::vector<t_hunk>& hunks, const t_lines& old, const t_lines& now) {
    std::int64_t cost = 0;
    for (const t_hunk& h : hunks)
        cost += hunk_cost(h, old, now);
    return cost;
}

// Middle lines paired one to one: each changed line is one hunk (its
// block stays, only its characters change).
std::vector<t_hunk> changed_lines(const t_lines& old, const t_lines& now, int first, int old_end) {
    std::vector<t_hunk> hunks;
    for (int i = first; i < old_end; ++i)
        if (old.line(i) != now.line(i)) hunks.push_back({i, i + 1, i, i + 1});
    return hunks;
}

// The shorter middle as a subsequence of the longer one (lines were only
// removed, or only added): the runs of lines only the longer has; false
// when it is no subsequence.
bool extra_runs(const t_lines& longer, const t_lines& shorter, int first, int long_end,
                int short_end, bool longer_is_old, std::vector<t_hunk>& hunks) {
    // Longer lines [a, b) against shorter position c, as old and new.
    const auto add = [&](int a, int b, int c) {
        hunks.push_back(longer_is_old ? t_hunk{a, b, c, c} : t_hunk{c, c, a, b});
    };
    int i = first;
    for (int j = first; j < short_end; ++j) {
        const int run = i;
        while (i < long_end && longer.line(i) != shorter.line(j))
            ++i;
        if (i == long_end) return false;
        if (i > run) add(run, i, j);
        ++i;
    }
    if (i < long_end) add(i, long_end, short_end);
    return true;
}

int count_of(QStringView text, QChar c) {
    return static_cast<int>(std::count(text.begin(), text.end(), c));
}

class t_step_maker {
  public:
    t_step_maker(t_text_patch& patch, const t_lines& old, int base, int piece)
        : patch_(patch), old_(old), base_(base), piece_(piece) {}

    // Old [x, y) becomes new [u, v); later steps lie before it.
    void replace(const t_span& s) {
        if ((s.y - s.x) + (s.v - s.u) <= piece_) {
            add(base_ + s.x, s.y - s.x, s.u, s.v - s.u);
            return;
        }
        remove(s.x, s.y);
        insert(s.x, s.u, s.v);
    }

    void clear(int lines) {
        t_patch_step step;
        step.clear = true;
        step.cost = k_edit_cost + lines * k_cleared_line_cost;
        push(step);
    }

    // New [u, v) at old position x, in pieces that end after a line end.
    void insert(int x, int u, int v) {
        const QStringView text(patch_.text);
        for (int from = u; from < v;) {
            int to = std::min(v, from + piece_);
            if (to < v) {
                const auto back = text.sliced(from, to - from).lastIndexOf(k_line_end);
                if (back >= 0) {
                    to = from + static_cast<int>(back) + 1;
                } else {
                    const auto ahead = text.sliced(to, v - to).indexOf(k_line_end);
                    to = ahead >= 0 ? to + static_cast<int>(ahead) + 1 : v;
                }
            }
            add(base_ + x + (from - u), 0, from, to - from);
            from = to;
        }
    }

  private:
    // Old [x, y) from its end, in pieces that start at a line start.
    void remove(int x, int y) {
        const QStringView text = old_.text();
        for (int end = y; end > x;) {
            int cut = end - piece_;
            if (cut <= x) {
                cut = x;
            } else {
                const auto back = text.sliced(x, cut - x).lastIndexOf(k_block_end);
                cut = back >= 0 ? x + static_cast<int>(back) + 1 : x;
            }
            add(base_ + cut, end - cut, 0, 0);
            end = cut;
        }
    }

    void add(int position, int remove_length, int insert_from, int insert_length) {
        t_patch_step step;
        step.position = position;
        step.remove_length = remove_length;
        step.insert_from = insert_from;
        step.insert_length = insert_length;
        // An insertion's position counts in the new text: it may lie past
        // the old one's end.
        const QStringView removed =
            remove_length > 0 ? old_.text().sliced(position - base_, remove_length) : QStringView();
        const QStringView written = QStringView(patch_.text).sliced(insert_from, insert_length);
        step.cost = k_edit_cost + count_of(removed, k_block_end) * k_removed_line_cost +
                    count_of(written, k_line_end) * k_written_line_cost +
                    char_cost(remove_length + insert_length);
        push(step);
    }

    void push(const t_patch_step& step) {
        patch_.cost += step.cost;
        patch_.steps.push_back(step);
    }

    t_text_patch& patch_;
    const t_lines& old_;
    int base_;
    int piece_;
};

} // namespace

t_text_patch plan_patch(QStringView old_text, QString new_text, int base, bool whole,
                        int piece_chars) {
    t_text_patch patch;
    patch.text = std::move(new_text);
    const t_lines old(old_text, k_block_end);
    const t_lines now(patch.text, k_line_end);
    const int m = old.count();
    const int n = now.count();
    piece_chars = std::max(piece_chars, 1);

    // Lines that stay at the start and at the end.
    int head = 0;
    while (head < m && head < n && old.line(head) == now.line(head))
        ++head;
    if (head == m && head == n) return patch;
    int tail = 0;
    while (tail < m - head && tail < n - head && old.line(m - 1 - tail) == now.line(n - 1 - tail))
        ++tail;
    const int old_end = m - tail;
    const int new_end = n - tail;

    // The cheapest of: the changed lines, the removed or added runs, the
    // middle rewritten, the whole document emptied and written.
    std::vector<t_hunk> best{{head, old_end, head, new_end}};
    std::int64_t best_cost = total_cost(best, old, now);
    std::vector<t_hunk> other;
    if (old_end - head == new_end - head)
        other = changed_lines(old, now, head, old_end);
    else if (new_end < old_end ? !extra_runs(old, now, head, old_end, new_end, true, other)
                               : !extra_runs(now, old, head, new_end, old_end, false, other))
        other.clear();
    if (!other.empty()) {
        if (const std::int64_t cost = total_cost(other, old, now); cost < best_cost) {
            best = std::move(other);
            best_cost = cost;
        }
    }
    t_step_maker maker(patch, old, base, piece_chars);
    if (whole) {
        const std::int64_t clear_cost = k_edit_cost + m * k_cleared_line_cost +
                                        (n - 1) * k_written_line_cost +
                                        char_cost(static_cast<int>(patch.text.size()));
        if (clear_cost < best_cost) {
            maker.clear(m);
            maker.insert(0, 0, static_cast<int>(patch.text.size()));
            return patch;
        }
    }
    // From the end backwards: positions before a step stay valid.
    for (auto h = best.rbegin(); h != best.rend(); ++h)
        maker.replace(span_of(*h, old, now));
    return patch;
}

bool c_patch_writer::run(int budget_ms) {
    QElapsedTimer clock;
    clock.start();
    const std::vector<t_patch_step>& steps = patch_.steps;
    QTextCursor cursor(&document_);
    bool in_block = false;
    // One edit block per turn: the text box lays out and paints once.
    for (const std::size_t first = next_; next_ < steps.size(); ++next_) {
        if (next_ > first && clock.elapsed() >= budget_ms) break;
        const t_patch_step& s = steps[next_];
        if (s.clear) {
            if (in_block) cursor.endEditBlock();
            in_block = false;
            document_.clear();
        } else {
            if (!in_block) cursor.beginEditBlock();
            in_block = true;
            cursor.setPosition(s.position);
            cursor.setPosition(s.position + s.remove_length, QTextCursor::KeepAnchor);
            if (s.insert_length > 0)
                cursor.insertText(patch_.text.sliced(s.insert_from, s.insert_length));
            else
                cursor.removeSelectedText();
        }
        done_cost_ += s.cost;
    }
    if (in_block) cursor.endEditBlock();
    return next_ >= steps.size();
}
