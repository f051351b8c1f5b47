/*
 * Checks the keyword model on its own: how a back-quote escape in a key is decoded, how a keyword
 * keeps its raw and decoded key, and how the two-level set of groups and keywords creates,
 * indexes, removes and copies its items. A set built with false takes only groups, and a group
 * made by it takes only keywords. Each item reports the list that made it through node(). count(),
 * group() and word() read an index kept apart from the stored items, so reindex must follow
 * additions, while removals rebuild the index themselves.
 */
#include "grep/c_grepword.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// One row of the decode table: name labels the generated test, key is the raw text and decoded the
// expected output of decode_escapes.
struct escape_case {
    const char* name;
    std::string key;
    std::string decoded;
};

// Prints only the name, so a failing row is reported by its label rather than by its raw bytes.
void PrintTo(const escape_case& c, std::ostream* os) {
    *os << c.name;
}

class escapes : public ::testing::TestWithParam<escape_case> {};

TEST_P(escapes, decode) {
    EXPECT_EQ(decode_escapes(GetParam().key), GetParam().decoded);
}

// The rows show the rules. A back quote followed by t or T gives a tab, and by n or N gives CR LF.
// Two back quotes give one, and any other follower leaves both bytes. A back quote that is the
// second byte of a two-byte character is no escape, and a back quote as the last byte stays as it
// is.
INSTANTIATE_TEST_SUITE_P(
    grepword, escapes,
    ::testing::Values(escape_case{"tab", "a`tb", "a\tb"}, escape_case{"tab_upper", "a`Tb", "a\tb"},
                      escape_case{"line_break", "a`nb", "a\r\nb"},
                      escape_case{"line_break_upper", "`N", "\r\n"},
                      escape_case{"back_quote", "a``b", "a`b"},
                      // The pair is used up first: the t after it is a letter.
                      escape_case{"back_quote_then_t", "``t", "`t"},
                      escape_case{"back_quote_then_escape", "```t", "`\t"},
                      escape_case{"last_byte", "ab`", "ab`"},
                      escape_case{"only_back_quote", "`", "`"},
                      escape_case{"other_letter", "`x`", "`x`"},
                      // チ is 0x83 0x60: its second byte is no back quote.
                      escape_case{"trail_byte_0x60", "\x83\x60t", "\x83\x60t"},
                      escape_case{"before_lead_byte", "`\x82\xa0", "`\x82\xa0"},
                      // A lead byte as the last byte stays a byte of its own.
                      escape_case{"lone_lead_at_end", "`t\x82", "\t\x82"}),
    [](const auto& info) { return std::string(info.param.name); });

// set_key refuses an empty or null key with -1. search_key gives the raw key until escapes is set
// and the decoded one after. key() and key_length() keep the raw text: four bytes here, not the
// three of the decoded form.
TEST(grepword, set_key_keeps_both_forms) {
    c_grepword w;
    EXPECT_EQ(w.set_key("", 0), -1);
    EXPECT_EQ(w.set_key(nullptr, 3), -1);
    ASSERT_EQ(w.set_key("a`tb"), 0);
    EXPECT_EQ(w.search_key(), "a`tb");
    EXPECT_EQ(w.key_length(), 4);
    w.escapes = 1;
    EXPECT_EQ(w.search_key(), "a\tb");
    EXPECT_EQ(std::string(w.key()), "a`tb");
    // A refused key leaves the old one.
    EXPECT_EQ(w.set_key("", 0), -1);
    EXPECT_EQ(std::string(w.key()), "a`tb");
}

// Removal codes: -1 for null, -2 when called on the wrong kind of list (a keyword removed from a
// set of groups, a group from a group), and -3 for an item of another list. A new keyword starts
// as k_grep_any with every flag cleared.
TEST(grepwords, items_only_on_their_own_kind_of_list) {
    c_grepwords set(false);
    EXPECT_EQ(set.new_word(), nullptr);
    c_grepwords* g = set.new_group();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->new_group(), nullptr);
    EXPECT_EQ(g->node(), &set);
    c_grepword* w = g->new_word();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->node(), g);
    EXPECT_EQ(w->match_kind, k_grep_any);
    EXPECT_EQ(w->exclude | w->ignore_case | w->ignore_width | w->escapes, 0);

    EXPECT_EQ(set.remove_word(w), -2);
    EXPECT_EQ(g->remove_group(g), -2);
    EXPECT_EQ(set.remove_group(nullptr), -1);
    EXPECT_EQ(g->remove_word(nullptr), -1);
    c_grepwords other(true);
    c_grepword* stranger = other.new_word();
    EXPECT_EQ(g->remove_word(stranger), -3);
}

// Two new groups are stored but counted as zero until reindex, which returns the new count.
// Positions out of range, and asking a set of groups for a keyword, give null.
TEST(grepwords, index_follows_additions_and_removals) {
    c_grepwords set(false);
    c_grepwords* a = set.new_group();
    c_grepwords* b = set.new_group();
    EXPECT_EQ(set.count(), 0); // not indexed yet
    EXPECT_EQ(set.stored_count(), 2);
    EXPECT_EQ(set.reindex(), 2);
    EXPECT_EQ(set.group(0), a);
    EXPECT_EQ(set.group(1), b);
    EXPECT_EQ(set.group(2), nullptr);
    EXPECT_EQ(set.word(0), nullptr);

    c_grepword* w1 = a->new_word();
    c_grepword* w2 = a->new_word();
    c_grepword* w3 = a->new_word();
    EXPECT_EQ(a->reindex(), 3);
    EXPECT_EQ(a->remove_word(w2), 0);
    EXPECT_EQ(a->count(), 2); // a removal rebuilds the index itself
    EXPECT_EQ(a->word(0), w1);
    EXPECT_EQ(a->word(1), w3);
    EXPECT_EQ(a->remove_word(w2), -3); // gone already

    EXPECT_EQ(set.remove_group(a), 0);
    EXPECT_EQ(set.count(), 1);
    EXPECT_EQ(set.group(0), b);
}

// append_copy adds new objects after the target's own items, so the target's group stays first.
// Each copied keyword points to its new group and keeps the raw key, the kind and all four flags.
// A keyword without a key comes across with length 0.
TEST(grepwords, append_copy_takes_every_setting) {
    c_grepwords from(false);
    c_grepwords* g1 = from.new_group();
    g1->name = "AND-001";
    c_grepword* w = g1->new_word();
    w->set_key("a`tb");
    w->match_kind = k_grep_tail;
    w->exclude = 1;
    w->ignore_case = 1;
    w->ignore_width = 1;
    w->escapes = 1;
    c_grepwords* g2 = from.new_group();
    g2->new_word()->set_key("xyz");
    g2->new_word(); // a keyword without a key is copied as it is
    from.reindex();

    c_grepwords to(false);
    to.new_group()->name = "first";
    ASSERT_EQ(to.append_copy(&from), 0);
    ASSERT_EQ(to.count(), 3);
    EXPECT_EQ(to.group(0)->name, "first");
    const c_grepwords* c1 = to.group(1);
    EXPECT_EQ(c1->name, "AND-001");
    ASSERT_EQ(c1->count(), 1);
    const c_grepword* cw = c1->word(0);
    EXPECT_NE(cw, w);
    EXPECT_EQ(std::string(cw->key()), "a`tb");
    EXPECT_EQ(cw->search_key(), "a\tb");
    EXPECT_EQ(cw->match_kind, k_grep_tail);
    EXPECT_EQ(cw->exclude + cw->ignore_case + cw->ignore_width + cw->escapes, 4);
    EXPECT_EQ(cw->node(), c1);
    ASSERT_EQ(to.group(2)->count(), 2);
    EXPECT_EQ(std::string(to.group(2)->word(0)->key()), "xyz");
    EXPECT_EQ(to.group(2)->word(1)->key_length(), 0);

    // It refuses null, and a keyword group handed to a set of groups, with -1. Called on a group,
    // it gives -2.
    EXPECT_EQ(to.append_copy(nullptr), -1);
    EXPECT_EQ(to.append_copy(g1), -1);
    EXPECT_EQ(g1->append_copy(&from), -2);
}

} // namespace
