/*
 * Exercises the growable byte buffer and its text form, the pointer list, and the linked chain
 * containers through their return codes and visible state. A table of growth cases drives one
 * parameterised test, so every row runs the same set-block, append and check steps. The other
 * tests check each container's refusals, its ownership of the items it holds, and whether its
 * links stay consistent after moves and removals. The shared `counted` type tracks live objects,
 * so a test can see exactly when a container deletes what it holds.
 */
#include "foundation/c_buffer.h"
#include "foundation/c_chains.h"
#include "foundation/c_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One growth row names the buffer kind and block size, then gives two appends and the capacity
// expected after both. For a text buffer the need is the length plus one: 1024 bytes need 1025,
// which rounds up to 2048, while 1000 + 23 + 1 is exactly 1024.
struct growth_case {
    const char* label;
    bool text;
    std::int32_t block;
    std::int32_t first, second; // bytes appended in two steps (0: none)
    std::int32_t capacity;
};

// Text buffers keep one byte free for the terminator; raw buffers grow to
// exactly the need when it is a whole number of blocks.
const growth_case k_growth[] = {
    {"text_exact_block_grows_twice", true, 1024, 1024, 0, 2048},
    {"raw_exact_block_fits", false, 1024, 1024, 0, 1024},
    {"raw_one_past_block", false, 1024, 1025, 0, 2048},
    {"raw_two_steps", false, 1024, 1000, 24, 1024},
    {"text_two_steps_to_limit", true, 1024, 1000, 23, 1024},
    {"text_two_steps_past_limit", true, 1024, 1000, 24, 2048},
    {"text_block_one", true, 1, 5, 0, 6},
};

// Each row of k_growth becomes its own named test case.
class buffer_growth : public ::testing::TestWithParam<growth_case> {};

TEST_P(buffer_growth, follows_the_granule_rules) {
    const auto& c = GetParam();
    c_string text;
    c_buffer raw;
    // A single reference lets the same calls run against either object, and only the expected
    // numbers change from row to row.
    c_buffer& b = c.text ? static_cast<c_buffer&>(text) : raw;
    ASSERT_EQ(b.set_block_size(c.block), 0);
    // The source is sized for the total so that both appends can read from its start, and its
    // non-zero fill makes the terminator check below meaningful.
    std::string bytes(static_cast<std::size_t>(c.first + c.second), 'q');
    ASSERT_EQ(b.append(bytes.data(), c.first), 0);
    if (c.second) {
        ASSERT_EQ(b.append(bytes.data(), c.second), 0);
    }
    EXPECT_EQ(b.capacity(), c.capacity);
    EXPECT_EQ(b.length(), c.first + c.second);
    // Text buffers must hold a zero byte just past the last appended byte.
    if (c.text) {
        EXPECT_EQ(b.data()[b.length()], 0);
    }
}

// The label of each row becomes the test name, so a failing row shows up by name.
INSTANTIATE_TEST_SUITE_P(rules, buffer_growth, ::testing::ValuesIn(k_growth),
                         [](const auto& i) { return std::string(i.param.label); });

// Walks c_buffer's result codes: a block size of zero or below gives -1, a zero-length append
// gives -1 and allocates nothing, and reserve gives 0 when it grows and 1 when the space is
// already there.
TEST(c_buffer, results_of_reserve_append_clear_release) {
    c_buffer b;
    EXPECT_EQ(b.set_block_size(0), -1);
    EXPECT_EQ(b.set_block_size(-5), -1);
    EXPECT_EQ(b.append("abc", 0), -1);
    EXPECT_EQ(b.data(), nullptr) << "nothing grown by a refused append";
    EXPECT_EQ(b.reserve(10), 0);
    EXPECT_EQ(b.reserve(10), 1);
    // A null source with a length is expected to add that many zero bytes.
    EXPECT_EQ(b.append(nullptr, 3), 0);
    EXPECT_EQ(std::string(b.data(), 3), std::string(3, '\0'));
    EXPECT_EQ(b.append("xyz", 3), 0);
    b.clear();
    EXPECT_EQ(b.length(), 0);
    // A reserve of 10 ended up as one default block of 1024, and clear keeps that storage while it
    // resets the length.
    EXPECT_EQ(b.capacity(), 1024);
    EXPECT_EQ(b.data()[3], 0) << "clear zero-fills";
    b.release();
    EXPECT_EQ(b.data(), nullptr);
    EXPECT_EQ(b.capacity(), 0);
    // 0x7FFFFFFF rounded up to a multiple of 1024 is 2147483648, which is one past the int32
    // maximum, so the request is refused.
    EXPECT_EQ(b.reserve(0x7FFFFFFF), -1) << "a need beyond 32 bits is refused";
}

TEST(c_string, assign_replaces_and_keeps_terminator) {
    c_string s("first text");
    EXPECT_EQ(s.assign("ab"), 0);
    EXPECT_STREQ(s.c_str(), "ab");
    EXPECT_EQ(s.length(), 2);
    EXPECT_FALSE(s.is_empty());
    // Bytes above 0x7F go in as they are, and view compares them byte for byte.
    EXPECT_EQ(s.append(std::string_view("\x83\x5C")), 0);
    EXPECT_EQ(s.view(), "ab\x83\x5C");
    c_string empty;
    // A default c_string reports empty yet still gives a readable empty C string rather than null.
    EXPECT_TRUE(empty.is_empty());
    EXPECT_STREQ(empty.c_str(), "");
}

// Counts live instances so a test can tell whether a container deleted its items. The count is
// shared by every test in this file, so tests reset it or leave it balanced.
struct counted {
    static int alive;
    counted() { ++alive; }
    ~counted() { --alive; }
};
int counted::alive = 0;

TEST(c_list, owns_and_deletes_items_unless_told_not_to) {
    {
        c_list<counted> l;
        // The default block is 256 pointers' worth of bytes, for example 2048 on a 64-bit build.
        EXPECT_EQ(l.block_size(), 256 * static_cast<std::int32_t>(sizeof(void*)));
        EXPECT_EQ(l.set_items_per_block(0), -1);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(l.add(new counted), 0);
        // A null item still counts toward the total, and clear(true) has to skip it.
        ASSERT_EQ(l.add(nullptr), 0);
        EXPECT_EQ(l.count(), 301);
        EXPECT_EQ(counted::alive, 300);
        l.clear(true);
        EXPECT_EQ(counted::alive, 0);
        EXPECT_EQ(l.count(), 0);
    }
    counted keep;
    {
        c_list<counted> l;
        // After ownership is turned off, neither clear(true) nor the destructor may delete keep,
        // which lives on the stack.
        l.clear_owns_items();
        l.add(&keep);
        l.clear(true);
        l.add(&keep);
    }
    // The one live object left is keep, so nothing was deleted.
    EXPECT_EQ(counted::alive, 1) << "a list that does not own leaves items alone";
}

TEST(c_chain, set_value_results_and_storage) {
    c_chain n;
    // A null source gives 1 and a zero length gives -1. The true flag with three bytes is refused
    // with -2, and neither of these stores anything.
    EXPECT_EQ(n.set_value(nullptr, 4, false), 1);
    EXPECT_EQ(n.set_value("abc", 0, false), -1);
    EXPECT_EQ(n.set_value("abc", 3, true), -2);
    ASSERT_EQ(n.set_value("abcd", 4, false), 0);
    // Four bytes are held without a separate block, while the eight bytes below make the node own
    // one.
    EXPECT_FALSE(n.owns_block());
    EXPECT_EQ(std::memcmp(n.value(), "abcd", 4), 0);
    ASSERT_EQ(n.set_value("abcdefgh", 8, false), 0);
    EXPECT_TRUE(n.owns_block());
    EXPECT_EQ(std::memcmp(n.value(), "abcdefgh", 8), 0);
}

TEST(c_chains, add_move_remove_keep_head_and_tail) {
    c_chains c;
    for (char ch : std::string("abcde"))
        ASSERT_NE(c.add(&ch, 1, false), nullptr);
    // Reads the chain forward through next and backward through prev, and fails the test if the
    // two orders disagree.
    auto order = [&] {
        std::string s;
        for (c_chain* n = c.head(); n; n = n->next())
            s += *static_cast<char*>(n->value());
        std::string back;
        for (c_chain* n = c.tail(); n; n = n->prev())
            back.insert(back.begin(), *static_cast<char*>(n->value()));
        EXPECT_EQ(s, back) << "links agree both ways";
        return s;
    };
    EXPECT_EQ(c.count(), 5);
    EXPECT_EQ(c.at(-1), nullptr);
    EXPECT_EQ(c.at(5), nullptr);
    // Moving a node relative to null gives -1, and moving a node relative to itself gives -2.
    EXPECT_EQ(c.move(c.at(0), nullptr, true), -1);
    EXPECT_EQ(c.move(c.at(1), c.at(1), true), -2);
    // The bool puts the node before (true) or after (false) its target: e goes before a, and then
    // a goes after e to restore abcde.
    c.move_at(4, 0, true);
    EXPECT_EQ(order(), "eabcd");
    c.move_at(0, 4, false);
    EXPECT_EQ(order(), "abcde");
    c.move_at(2, 9, true); // out of range: nothing
    EXPECT_EQ(order(), "abcde");
    EXPECT_EQ(c.remove_at(7), -1);
    // Removing index 0 takes a, leaving bcde, and then index 3 is e, leaving bcd.
    EXPECT_EQ(c.remove_at(0), 0);
    EXPECT_EQ(c.remove_at(3), 0);
    EXPECT_EQ(order(), "bcd");
    c_chain* mid = c.at(1);
    // detach unlinks the node without freeing it and clears its links, so the caller must delete
    // it.
    c.detach(mid);
    EXPECT_EQ(order(), "bd");
    EXPECT_EQ(mid->next(), nullptr);
    delete mid;
    c.destroy_all();
    EXPECT_EQ(c.head(), nullptr);
    EXPECT_EQ(c.tail(), nullptr);
}

TEST(c_chains, objects_are_deleted_unless_references_only) {
    // Reset because the earlier list test left `keep` counted until its scope ended.
    counted::alive = 0;
    {
        c_chains owner;
        owner.add_object(new counted);
        owner.add_object(new counted);
        EXPECT_EQ(counted::alive, 2);
    }
    EXPECT_EQ(counted::alive, 0);
    counted a, b;
    {
        c_chains refs;
        refs.set_references_only(true);
        refs.add_object(&a);
        counted* pair[2] = {&a, &b};
        // The stored value is the two-pointer array itself; with references only set, the deleter
        // must not run, so a and b stay alive.
        refs.add(pair, sizeof pair, true, &delete_object<counted>);
    }
    EXPECT_EQ(counted::alive, 2);
    {
        c_chains owner;
        counted* pair[2] = {new counted, new counted};
        // On an owning chain the deleter frees both objects the copied array points to, which is
        // why the count goes from 4 back to 2.
        owner.add(pair, sizeof pair, true, &delete_object<counted>);
        EXPECT_EQ(counted::alive, 4);
    }
    EXPECT_EQ(counted::alive, 2);
}

TEST(c_chains_ex, index_holds_value_words_in_order) {
    c_chains_ex c;
    // Before any node exists there is no index.
    EXPECT_EQ(c.index_array(), nullptr);
    std::string a = "record-a", b = "record-b";
    c.add(a.data(), 8, false);
    c.add(b.data(), 8, false);
    // The index holds one pointer per value in add order, so idx[1] reaches the bytes of the
    // second record.
    void** idx = c.index_array();
    ASSERT_NE(idx, nullptr);
    EXPECT_EQ(c.index_count(), 2);
    EXPECT_EQ(std::string(static_cast<char*>(idx[1]), 8), "record-b");
    // destroy_all drops the index along with the nodes.
    c.destroy_all();
    EXPECT_EQ(c.index_array(), nullptr);
    EXPECT_EQ(c.index_count(), 0);
}

} // namespace
