/*
 * Checks the bounded text history c_strings4x: adding texts, the order of entries, the cap on
 * their number, lookup, and moving and removing entries. In these tests, true, true keeps one
 * entry per text with the newest first and drops the oldest past the cap, while true, false keeps
 * the oldest first. A first flag of false lets duplicates pile up past the cap. The tests also
 * check how a cap of 0 is treated and which indexes count as out of range.
 */
#include "foundation/c_strings4.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the entries in index order so that whole sequences can be compared.
std::vector<std::string> entries(const c_strings4& h) {
    std::vector<std::string> v;
    for (int i = 0; i < h.count(); ++i)
        v.emplace_back(h.entry(i));
    return v;
}

void feed(c_strings4x& h, std::initializer_list<const char*> texts) {
    // An ASSERT in a void helper returns only from the helper, and the calling test keeps running.
    for (const char* t : texts)
        ASSERT_EQ(h.add_text(t), 0);
}

TEST(c_strings4, bounded_newest_first_reuses_and_drops_oldest) {
    c_strings4x h(true, 10, true);
    feed(h, {"A", "B", "A"});
    // Adding A again moves the existing entry to the front instead of adding a second copy.
    EXPECT_EQ(entries(h), (std::vector<std::string>{"A", "B"}));
    c_strings4x h2(true, 10, true);
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(h2.add_text("t" + std::to_string(i)), 0);
    ASSERT_EQ(h2.count(), 10);
    // With a cap of 10 and 11 adds, t0 was dropped, t10 sits at index 0 and t1 at index 9.
    EXPECT_STREQ(h2.entry(0), "t10");
    EXPECT_STREQ(h2.entry(9), "t1");
}

TEST(c_strings4, oldest_first_and_unbounded_orders) {
    c_strings4x back(true, 2, false);
    feed(back, {"x", "y", "z"});
    EXPECT_EQ(entries(back), (std::vector<std::string>{"y", "z"}));
    c_strings4x all(false, 2, false);
    feed(all, {"x", "y", "x", "z"});
    EXPECT_EQ(entries(all), (std::vector<std::string>{"x", "y", "x", "z"}));
    c_strings4x dflt(true, 0, true);
    // A cap of 0 falls back to 10.
    EXPECT_EQ(dflt.maximum(), 10);
}

TEST(c_strings4, find_is_exact_and_reports_each_failure) {
    c_strings4x h;
    // An empty history gives -2, a miss gives -3, and a null text or zero length gives -1.
    EXPECT_EQ(h.find("a", 1), -2);
    feed(h, {"Abc", "abc"});
    EXPECT_EQ(h.count(), 2) << "letter case makes different entries";
    // In the default history the newest entry is index 0, so abc, added last, is found there.
    EXPECT_EQ(h.find("abc", 3), 0);
    EXPECT_EQ(h.find("Abc", 3), 1);
    EXPECT_EQ(h.find("ab", 2), -3);
    EXPECT_EQ(h.find(nullptr, 2), -1);
    EXPECT_EQ(h.find("a", 0), -1);
    EXPECT_EQ(h.add_text(""), -1);
    EXPECT_EQ(h.add(nullptr, 3), -1);
    EXPECT_EQ(h.entry(2), nullptr);
    EXPECT_EQ(h.entry(-1), nullptr);
}

TEST(c_strings4, move_and_remove_entries) {
    c_strings4x h(true, 10, false);
    EXPECT_EQ(h.move_entry(0, 1), -1);
    EXPECT_EQ(h.remove_entry(0), -1);
    feed(h, {"a", "b", "c", "d"});
    // move_entry takes the entry out and reinserts it at the target index: moving a from 0 to 2
    // gives b, c, a, d.
    EXPECT_EQ(h.move_entry(0, 2), 0);
    EXPECT_EQ(entries(h), (std::vector<std::string>{"b", "c", "a", "d"}));
    EXPECT_EQ(h.move_entry(3, 0), 0);
    EXPECT_EQ(entries(h), (std::vector<std::string>{"d", "b", "c", "a"}));
    EXPECT_EQ(h.move_entry(0, 9), -1);
    // Removing an index past the end gives 0, while moving to one gives -1 and removing from an
    // empty history gives -1.
    EXPECT_EQ(h.remove_entry(9), 0);
    EXPECT_EQ(h.remove_entry(1), 0);
    EXPECT_EQ(entries(h), (std::vector<std::string>{"d", "c", "a"}));
}

} // namespace
