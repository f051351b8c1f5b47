// Patches of a text box range: written on a real document they give the new
// text exactly, whatever the edits are cut into, and lines that stay keep
// their blocks when few lines change.
#include "editor/text_patch.h"

#include <QPlainTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// A document as the text box holds it.
std::unique_ptr<QTextDocument> document_of(const QString& text) {
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentLayout(new QPlainTextDocumentLayout(doc.get()));
    doc->setPlainText(text);
    return doc;
}

// Writes the patch that turns old_text (at position base of the document
// text prefix + old_text + suffix) into new_text; the document's text after.
QString patched(const QString& prefix, const QString& old_text, const QString& suffix,
                const QString& new_text, int piece) {
    const auto doc = document_of(prefix + old_text + suffix);
    const int base = static_cast<int>(prefix.size());
    const QString raw = doc->toRawText().mid(base, old_text.size());
    const bool whole = prefix.isEmpty() && suffix.isEmpty();
    const t_text_patch patch = plan_patch(raw, new_text, base, whole, piece);
    c_patch_writer writer(*doc, patch);
    // A zero budget: one step per turn.
    while (!writer.run(0)) {
    }
    EXPECT_EQ(writer.done_cost(), patch.cost);
    return doc->toPlainText();
}

struct patch_row {
    const char* name;
    const char* old_text;
    const char* new_text;
};

void PrintTo(const patch_row& row, std::ostream* os) {
    *os << row.name;
}

class text_patch : public testing::TestWithParam<patch_row> {};

// The whole document and a range inside other text, with pieces of one
// character, a few characters and the default size.
TEST_P(text_patch, gives_the_new_text) {
    const QString old_text = QString::fromUtf8(GetParam().old_text);
    const QString new_text = QString::fromUtf8(GetParam().new_text);
    for (int piece : {1, 3, k_patch_piece_chars}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(patched(QString(), old_text, QString(), new_text, piece), new_text);
        const QString before = QStringLiteral("p1\npre");
        const QString after = QStringLiteral("post\ns1");
        EXPECT_EQ(patched(before, old_text, after, new_text, piece), before + new_text + after);
    }
}

INSTANTIATE_TEST_SUITE_P(
    cases, text_patch,
    testing::Values(
        patch_row{"same", "a\nb\n", "a\nb\n"}, patch_row{"first_line_gone", "a\nb\nc", "b\nc"},
        patch_row{"middle_lines_gone", "a\n \n\nb\n  \nc", "a\nb\nc"},
        patch_row{"last_line_gone", "a\nb\nc", "a\nb"},
        patch_row{"last_line_end_gone", "a\nb\n", "a\nb"},
        patch_row{"line_end_added", "a\nb", "a\nb\n"},
        patch_row{"repeated_lines_thinned", "x\nx\nx\ny\nx\n", "x\ny\n"},
        patch_row{"lines_added", "a\nc", "new\na\nb\nc\nend"},
        patch_row{"each_line_changed", "ab\ncd\nef", "AB\ncd\nEF"},
        patch_row{"rewritten", "one two\nthree\n", "one\ntwo  three.\n"},
        patch_row{"all_gone", "a\nb\n", ""}, patch_row{"from_one_empty_line", "", "x\ny"},
        patch_row{"only_line_ends", "\n\n\n", "\n"},
        patch_row{"japanese_and_surrogates", "漢字\n𠮷野家\nかな\n", "𠮷野家\nカナ\n"},
        patch_row{"long_line_split", "aaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaa\naaaaaaaaaa\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Random line lists, changed at random, with random piece sizes.
TEST(text_patch_random, gives_the_new_text) {
    std::mt19937 rng(20240611);
    const QString words[] = {QString(),
                             QStringLiteral(" "),
                             QStringLiteral("a"),
                             QStringLiteral("bb"),
                             QString::fromUtf8("本"),
                             QString::fromUtf8("𠮷x")};
    auto random_text = [&](int lines) {
        QString t;
        for (int i = 0; i < lines; ++i) {
            if (i) t += QLatin1Char('\n');
            t += words[rng() % 6];
        }
        return t;
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const QString old_text = random_text(1 + static_cast<int>(rng() % 12));
        QString new_text;
        switch (rng() % 3) {
        case 0: { // lines removed
            const QStringList lines = old_text.split(QLatin1Char('\n'));
            QStringList kept;
            for (const QString& l : lines)
                if (rng() % 3) kept << l;
            new_text = kept.join(QLatin1Char('\n'));
            break;
        }
        case 1: { // lines changed in place
            QStringList lines = old_text.split(QLatin1Char('\n'));
            for (QString& l : lines)
                if (rng() % 3 == 0) l = words[rng() % 6];
            new_text = lines.join(QLatin1Char('\n'));
            break;
        }
        default:
            new_text = random_text(1 + static_cast<int>(rng() % 12));
        }
        const int piece = 1 + static_cast<int>(rng() % 8);
        ASSERT_EQ(patched(QString(), old_text, QString(), new_text, piece), new_text);
        ASSERT_EQ(patched(QStringLiteral("x\n"), old_text, QStringLiteral("\ny"), new_text, piece),
                  QStringLiteral("x\n") + new_text + QStringLiteral("\ny"));
    }
}

// Few changes: the other lines keep their blocks (marked before); nearly
// everything changed: the document is emptied and written anew.
TEST(text_patch_choice, few_changes_keep_the_other_blocks) {
    QString old_text;
    QString fewer;
    for (int i = 0; i < 1000; ++i) {
        old_text += QStringLiteral("line %1\n").arg(i);
        if (i % 100 != 7) fewer += QStringLiteral("line %1\n").arg(i);
    }
    auto doc = document_of(old_text);
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
        b.setUserState(1);
    t_text_patch patch = plan_patch(doc->toRawText(), fewer, 0, true);
    EXPECT_EQ(patch.steps.size(), 10u);
    c_patch_writer writer(*doc, patch);
    while (!writer.run(0)) {
    }
    EXPECT_EQ(doc->toPlainText(), fewer);
    int marked = 0;
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
        marked += b.userState() == 1;
    EXPECT_EQ(marked, 991); // the 990 kept lines and the empty last one

    QString rewritten;
    for (int i = 0; i < 1000; ++i)
        rewritten += QStringLiteral("%1\n%1\n").arg(i);
    patch = plan_patch(old_text, rewritten, 0, true);
    ASSERT_FALSE(patch.steps.empty());
    EXPECT_TRUE(patch.steps.front().clear);
    // A range inside the document is never emptied as a whole.
    patch = plan_patch(old_text, rewritten, 5, false);
    for (const t_patch_step& s : patch.steps)
        EXPECT_FALSE(s.clear);
}

} // namespace
