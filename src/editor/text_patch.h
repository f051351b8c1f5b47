// A new text for a range of the text box, written as few and small
// document edits as the change allows.
//
// A document of a million lines takes seconds to fill, far longer than a
// text operation on it; most operations change few lines (blank lines,
// trimming, duplicates, a replace), so the lines that stay keep their
// blocks and only the changed lines are edited. When nearly every line
// changes the range is rewritten whole. Either way the edits come in
// pieces, so that the window can paint and show progress in between.
#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

class QTextDocument;

// One edit: at a document position (valid when the step runs), remove
// remove_length characters, then insert text[insert_from, + insert_length).
struct t_patch_step {
    int position = 0;
    int remove_length = 0;
    int insert_from = 0;
    int insert_length = 0;
    // Empties the whole document instead (far quicker than removing).
    bool clear = false;
    // The step's share of the work, in tenths of a microsecond.
    std::int64_t cost = 0;
};

struct t_text_patch {
    // The new text of the range, lines ending in LF.
    QString text;
    std::vector<t_patch_step> steps;
    std::int64_t cost = 0;
};

// Steps that make the range that now holds old_text (lines ending in U+2029,
// as the document gives them) at document position base hold new_text.
// whole: the range is the whole document. A step touches about piece_chars
// characters at most, beyond single lines longer than that.
inline constexpr int k_patch_piece_chars = 32 * 1024;
t_text_patch plan_patch(QStringView old_text, QString new_text, int base, bool whole,
                        int piece_chars = k_patch_piece_chars);

// Runs a patch's steps on a document a few at a time.
class c_patch_writer {
  public:
    c_patch_writer(QTextDocument& document, const t_text_patch& patch)
        : document_(document), patch_(patch) {}

    // Runs steps for about budget_ms (one at least): true when all are done.
    bool run(int budget_ms);
    std::int64_t done_cost() const { return done_cost_; }

  private:
    QTextDocument& document_;
    const t_text_patch& patch_;
    std::size_t next_ = 0;
    std::int64_t done_cost_ = 0;
};
