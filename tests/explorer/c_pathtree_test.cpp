/*
 * Tests c_pathtree, a tree of entries whose children are kept in one of two storage modes (0 and
 * 1, named chain and list in test names) and are read back through an index and a flat list that
 * are only refreshed by explicit rebuild calls. Helpers build a fixed sample tree of marked and
 * unmarked entries, and the parameterized suites run each case under both storage modes. The tests
 * cover how index and flat list lag behind the stored children, ownership on add, detach, remove
 * and destruction (tracked by a destruction counter), reordering, and the byte-exact joined and
 * display path strings.
 */
#include "explorer/c_pathtree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// A tree entry that counts its destruction.
class counted : public c_pathtree {
  public:
    // gone_ must outlive the entry, since the destructor writes through it.
    explicit counted(int* gone) : gone_(gone) {}
    // Each destroyed entry adds one, so a count after a removal tells how many entries of the
    // removed subtree were freed, e.g. 2 for b and its single child.
    ~counted() override { ++*gone_; }

  private:
    int* gone_;
};

// Creates the child through add_new_child, so it gets the parent's new-child mode; entries are
// marked unless told otherwise.
c_pathtree* add(c_pathtree& parent, const char* name, bool marked = true) {
    c_pathtree* c = parent.add_new_child();
    EXPECT_NE(c, nullptr);
    c->set_display_name(name);
    c->set_marked(marked);
    return c;
}

// Joins display names with single spaces and no trailing space; with n of 0 the result is "",
// which is what level_4_is_empty expects.
std::string names(c_pathtree* const* items, std::int32_t n) {
    std::string s;
    for (std::int32_t i = 0; i < n; ++i)
        s += (s.empty() ? "" : " ") + std::string(items[i]->display_name());
    return s;
}
// Reads the index (children and child_count), so it shows only what the last index rebuild or
// removal captured, not every stored child.
std::string index_names(const c_pathtree& t) {
    return names(t.children(), t.child_count());
}
// Reads the list produced by the last build_flat_list.
std::string flat_names(const c_pathtree& t) {
    return names(t.flat_list(), t.flat_count());
}

// root
//  +- f1
//  +- d1
//  |   +- f2
//  |   +- d2 (unmarked)
//  |       +- f3
//  |       +- d3
//  |           +- f4
//  +- f5 (unmarked)
void build_sample(c_pathtree& root) {
    // f5 is added to root before any of d1's children, yet every flat list below shows f5 last, so
    // flat order is depth-first through each parent's children, not overall insertion order.
    add(root, "f1");
    c_pathtree* d1 = add(root, "d1");
    add(root, "f5", false);
    add(*d1, "f2");
    c_pathtree* d2 = add(*d1, "d2", false);
    add(*d2, "f3");
    c_pathtree* d3 = add(*d2, "d3");
    add(*d3, "f4");
}

// mode 1 lists all levels and ignores depth, 2 lists depth 0 down to depth inclusive, 3 only
// entries at exactly depth, and any other value only the root's direct children; depth 0 means the
// root's children. only_marked drops unmarked entries but still descends through them, as f3 and
// d3 under unmarked d2 show.
struct flat_row {
    const char* name;
    int mode;
    int depth;
    bool only_marked;
    const char* expected;
};

// Trace for down_to_1: depth 0 gives f1 d1 f5 and depth 1 gives f2 d2, emitted in tree order as
// "f1 d1 f2 d2 f5". For unknown_mode_children_only_marked, mode 7 keeps only the root's children
// and drops unmarked f5, leaving "f1 d1".
const flat_row k_flat_rows[] = {
    {"all_levels", 1, 0, false, "f1 d1 f2 d2 f3 d3 f4 f5"},
    {"all_levels_ignore_depth", 1, -3, false, "f1 d1 f2 d2 f3 d3 f4 f5"},
    {"all_levels_marked", 1, 0, true, "f1 d1 f2 f3 d3 f4"},
    {"down_to_0", 2, 0, false, "f1 d1 f5"},
    {"down_to_1", 2, 1, false, "f1 d1 f2 d2 f5"},
    {"down_to_2", 2, 2, false, "f1 d1 f2 d2 f3 d3 f5"},
    {"down_to_9", 2, 9, false, "f1 d1 f2 d2 f3 d3 f4 f5"},
    {"down_to_2_marked", 2, 2, true, "f1 d1 f2 f3 d3"},
    {"level_0", 3, 0, false, "f1 d1 f5"},
    {"level_1", 3, 1, false, "f2 d2"},
    {"level_2", 3, 2, false, "f3 d3"},
    {"level_3", 3, 3, false, "f4"},
    {"level_4_is_empty", 3, 4, false, ""},
    {"level_2_marked_through_unmarked_d2", 3, 2, true, "f3 d3"},
    {"level_1_marked", 3, 1, true, "f2"},
    {"other_mode_children_only", 0, 3, false, "f1 d1 f5"},
    {"unknown_mode_children_only_marked", 7, 3, true, "f1 d1"},
};

// Each parameter pairs a row with storage mode 0 or 1.
class flat_test : public testing::TestWithParam<std::tuple<flat_row, int>> {};

TEST_P(flat_test, lists) {
    const auto& [r, storage] = GetParam();
    c_pathtree root;
    // Both modes are set before build_sample, while root has no children, so they return 0 and
    // every entry added below uses the same storage; once a child exists a storage change is
    // refused.
    ASSERT_EQ(root.set_new_child_mode(static_cast<std::uint8_t>(storage)), 0);
    ASSERT_EQ(root.set_storage_mode(static_cast<std::uint8_t>(storage)), 0);
    build_sample(root);
    ASSERT_EQ(root.build_flat_list(r.only_marked, r.mode, r.depth), 0);
    EXPECT_EQ(flat_names(root), r.expected);
}

// Combine yields each of the 17 rows under both storage modes, 34 cases named with a _chain suffix
// for 0 and _list for 1.
INSTANTIATE_TEST_SUITE_P(modes, flat_test,
                         testing::Combine(testing::ValuesIn(k_flat_rows), testing::Values(0, 1)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 0 ? "_chain" : "_list");
                         });

class storage_test : public testing::TestWithParam<int> {
  protected:
    std::uint8_t mode() const { return static_cast<std::uint8_t>(GetParam()); }
};

TEST_P(storage_test, index_is_what_was_rebuilt) {
    c_pathtree root;
    ASSERT_EQ(root.set_storage_mode(mode()), 0);
    ASSERT_EQ(root.set_new_child_mode(mode()), 0);
    c_pathtree* a = add(root, "a");
    add(root, "b");
    add(*a, "a1");
    // child_count reads the index, still empty before any rebuild, while stored_child_count counts
    // the two children actually held.
    EXPECT_EQ(root.child_count(), 0);
    EXPECT_EQ(root.stored_child_count(), 2);

    // With false only root's own index is rebuilt; a keeps an empty index though it holds a1.
    ASSERT_EQ(root.rebuild_index(false), 0);
    EXPECT_EQ(index_names(root), "a b");
    EXPECT_EQ(a->child_count(), 0) << "not recursive";
    add(root, "c");
    EXPECT_EQ(index_names(root), "a b") << "adding leaves the index for the caller to rebuild";

    // With true the rebuild recurses into every descendant; afterwards child(2) is c with root as
    // parent, and child(3) past the end yields nullptr.
    ASSERT_EQ(root.rebuild_index(true), 0);
    EXPECT_EQ(index_names(root), "a b c");
    EXPECT_EQ(index_names(*a), "a1");
    EXPECT_EQ(root.child(2)->parent(), &root);
    EXPECT_EQ(root.child(3), nullptr);
    EXPECT_EQ(a->storage_mode(), mode()) << "new children take the parent's mode";
}

TEST_P(storage_test, remove_destroys_subtree_and_refreshes_index) {
    int gone = 0;
    c_pathtree root;
    ASSERT_EQ(root.set_storage_mode(mode()), 0);
    for (const char* n : {"a", "b", "c"}) {
        auto c = std::make_unique<counted>(&gone);
        c->set_display_name(n);
        // add_child takes ownership and returns 0 on success.
        ASSERT_EQ(root.add_child(std::move(c)), 0);
    }
    auto grand = std::make_unique<counted>(&gone);
    c_pathtree* b = nullptr;
    // The index must be rebuilt before child(1) can find b; positions follow insertion order a, b,
    // c.
    ASSERT_EQ(root.rebuild_index(), 0);
    b = root.child(1);
    ASSERT_EQ(b->add_child(std::move(grand)), 0);

    // Index 3 is past the three children and -1 is negative; both return -1 and destroy nothing,
    // which the count of 2 below confirms.
    EXPECT_EQ(root.remove_child(3), -1);
    EXPECT_EQ(root.remove_child(-1), -1);
    // Removal by index destroys the child with its subtree and refreshes the index itself, so "a
    // c" shows without a rebuild.
    ASSERT_EQ(root.remove_child(1), 0);
    EXPECT_EQ(gone, 2) << "b and its child";
    EXPECT_EQ(index_names(root), "a c");

    c_pathtree other;
    EXPECT_EQ(root.remove_child(&other), -1);
    // After the refresh child(1) is c; removal by pointer behaves like removal by index, while a
    // pointer that is not a child of root returns -1.
    ASSERT_EQ(root.remove_child(root.child(1)), 0);
    EXPECT_EQ(index_names(root), "a");
    EXPECT_EQ(gone, 3);
}

TEST_P(storage_test, removal_below_clears_flat_lists_above) {
    c_pathtree root;
    ASSERT_EQ(root.set_storage_mode(mode()), 0);
    ASSERT_EQ(root.set_new_child_mode(mode()), 0);
    build_sample(root);
    ASSERT_EQ(root.build_flat_list(false, 1, 0), 0);
    ASSERT_EQ(root.rebuild_index(true), 0);
    // root.child(1) is d1 and its child(1) is d2, per build order; this relies on the recursive
    // rebuild just above.
    c_pathtree* d2 = root.child(1)->child(1);
    ASSERT_EQ(d2->remove_child(1), 0); // d3 with f4
    // Removing anything below root empties the flat list of ancestors, so root's list has to be
    // built again; the rebuild then leaves out d3 and f4.
    EXPECT_EQ(root.flat_count(), 0);
    ASSERT_EQ(root.build_flat_list(false, 1, 0), 0);
    EXPECT_EQ(flat_names(root), "f1 d1 f2 d2 f3 f5");
}

TEST_P(storage_test, detach_keeps_the_child_for_another_parent) {
    int gone = 0;
    c_pathtree root, other;
    ASSERT_EQ(root.set_storage_mode(mode()), 0);
    add(root, "a");
    auto b = std::make_unique<counted>(&gone);
    b->set_display_name("b");
    c_pathtree* raw = b.get();
    ASSERT_EQ(root.add_child(std::move(b)), 0);
    add(root, "c");
    ASSERT_EQ(root.rebuild_index(), 0);

    // Detaching hands back ownership without destroying the entry, clears its parent and refreshes
    // the index; a second detach finds no such child and returns nullptr.
    std::unique_ptr<c_pathtree> taken = root.detach_child(raw);
    ASSERT_EQ(taken.get(), raw);
    EXPECT_EQ(gone, 0);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(index_names(root), "a c");
    EXPECT_EQ(root.detach_child(raw), nullptr) << "no longer a child";

    // Adding to another parent sets the new parent; that parent's index still needs a rebuild
    // before it lists b.
    ASSERT_EQ(other.add_child(std::move(taken)), 0);
    EXPECT_EQ(raw->parent(), &other);
    ASSERT_EQ(other.rebuild_index(), 0);
    EXPECT_EQ(index_names(other), "b");
}

TEST_P(storage_test, add_refuses_bad_children_and_returns_them) {
    c_pathtree root, other;
    ASSERT_EQ(root.set_storage_mode(mode()), 0);
    // A null child is refused with -1.
    EXPECT_EQ(root.add_child(nullptr), -1);
    c_pathtree* a = add(other, "a");
    std::unique_ptr<c_pathtree> alias(a);
    // A child that already has a parent is refused with -1, and the unique_ptr still holds it.
    EXPECT_EQ(root.add_child(std::move(alias)), -1) << "already has a parent";
    ASSERT_NE(alias, nullptr) << "the caller keeps it";
    // Released because other still owns a; letting alias delete it would free it twice.
    alias.release(); // still owned by other
    EXPECT_EQ(root.stored_child_count(), 0);

    add(root, "x");
    // Changing storage mode once a child exists returns -3, while the out-of-range value 5 is
    // refused with -1.
    EXPECT_EQ(root.set_storage_mode(mode() == 0 ? 1 : 0), -3);
    EXPECT_EQ(root.set_storage_mode(5), -1);
}

TEST_P(storage_test, destroying_a_root_destroys_every_descendant) {
    int gone = 0;
    {
        c_pathtree root;
        ASSERT_EQ(root.set_storage_mode(mode()), 0);
        auto a = std::make_unique<counted>(&gone);
        // a gets the same mode before its children are added to it.
        a->set_storage_mode(mode());
        ASSERT_EQ(a->add_child(std::make_unique<counted>(&gone)), 0);
        ASSERT_EQ(a->add_child(std::make_unique<counted>(&gone)), 0);
        ASSERT_EQ(root.add_child(std::move(a)), 0);
    }
    // a and its two children are counted when root goes out of scope; root itself is a plain
    // c_pathtree and is not counted.
    EXPECT_EQ(gone, 3);
}

INSTANTIATE_TEST_SUITE_P(both, storage_test, testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "chain"s : "list"s; });

// move_child(child, anchor, before) puts child before anchor when true, after it when false.
// Trace: a b c, then c before a gives c a b, c after b gives a b c, a after b gives b a c. The
// index reflects each move with no rebuild_index call.
TEST(c_pathtree, move_child_in_chain_storage) {
    c_pathtree root;
    c_pathtree* a = add(root, "a");
    c_pathtree* b = add(root, "b");
    c_pathtree* c = add(root, "c");
    ASSERT_EQ(root.move_child(c, a, true), 0);
    EXPECT_EQ(index_names(root), "c a b");
    ASSERT_EQ(root.move_child(c, b, false), 0);
    EXPECT_EQ(index_names(root), "a b c");
    ASSERT_EQ(root.move_child(a, b, false), 0);
    EXPECT_EQ(index_names(root), "b a c");
    // Using the same entry as child and anchor returns -4; a child of another parent or a null
    // child returns -1 and leaves the order unchanged.
    EXPECT_EQ(root.move_child(a, a, true), -4);
    c_pathtree other;
    c_pathtree* x = add(other, "x");
    EXPECT_EQ(root.move_child(x, a, true), -1);
    EXPECT_EQ(root.move_child(nullptr, a, true), -1);
    EXPECT_EQ(index_names(root), "b a c");

    // Children can still be removed after moving: the chain stays intact.
    ASSERT_EQ(root.remove_child(a), 0);
    EXPECT_EQ(index_names(root), "b c");
}

TEST(c_pathtree, move_child_refused_in_list_storage) {
    c_pathtree root;
    ASSERT_EQ(root.set_storage_mode(k_children_in_list), 0);
    c_pathtree* a = add(root, "a");
    c_pathtree* b = add(root, "b");
    // In list storage move_child is refused with -3.
    EXPECT_EQ(root.move_child(b, a, true), -3);
}

// The child gets no display name; with a null path it stays without a full path.
c_pathtree* add_path(c_pathtree& parent, const char* path) {
    c_pathtree* c = parent.add_new_child();
    if (path) {
        EXPECT_EQ(c->set_full_path(path), 0);
    }
    return c;
}

// joined_arguments wraps each path in double quotes, separates them with one space and ends with
// two NUL bytes; joined_list ends each path with a NUL and adds one more. Children without a path
// are skipped, and spaces and high bytes inside paths pass through unescaped. The s literals keep
// the embedded NULs for the byte comparison.
TEST(c_pathtree, joined_forms_are_byte_exact) {
    c_pathtree root;
    add_path(root, "/nonexistent_v2/a b.txt");
    add_path(root, nullptr); // a virtual folder has no path
    add_path(root, "/nonexistent_v2/\x83\x5C");
    add_path(root, "/y");

    std::string out;
    ASSERT_EQ(root.joined_arguments(out), 0);
    EXPECT_EQ(out, "\"/nonexistent_v2/a b.txt\" \"/nonexistent_v2/\x83\x5C\" \"/y\"\0\0"s);
    ASSERT_EQ(root.joined_list(out), 0);
    EXPECT_EQ(out, "/nonexistent_v2/a b.txt\0/nonexistent_v2/\x83\x5C\0/y\0\0"s);

    c_pathtree one;
    add_path(one, "/z");
    ASSERT_EQ(one.joined_arguments(out), 0);
    EXPECT_EQ(out, "\"/z\"\0\0"s);
    ASSERT_EQ(one.joined_list(out), 0);
    EXPECT_EQ(out, "/z\0\0"s);

    c_pathtree none;
    add_path(none, nullptr);
    out = "kept";
    // When no child has a path, or there are no children, both return -3 and leave out as it was.
    EXPECT_EQ(none.joined_arguments(out), -3);
    EXPECT_EQ(none.joined_list(out), -3);
    c_pathtree empty;
    EXPECT_EQ(empty.joined_list(out), -3);
    EXPECT_EQ(out, "kept");
}

// For virtual and special entries display_path joins the display names from the root down, each
// preceded by the separator ('/' unless a second argument is given). An entry with a full path
// yields that path instead of its display name, and a plain entry without a path returns -3 and
// leaves out unchanged.
TEST(c_pathtree, display_paths) {
    c_pathtree root;
    root.set_entry_type(k_entry_virtual);
    root.set_display_name("My BookMarks");
    c_pathtree* sub = add(root, "Sub");
    sub->set_entry_type(k_entry_virtual);
    c_pathtree* jp = add(*sub, "\x83\x5C\x83\x74\x83\x67");
    jp->set_entry_type(k_entry_virtual);
    c_pathtree* desk = add(root, "DeskTop");
    desk->set_entry_type(k_entry_special);
    c_pathtree* file = add(*sub, "shown name");
    ASSERT_EQ(file->set_full_path("/nonexistent_v2/f.txt"), 0);
    c_pathtree* pathless = add(*sub, "x");

    std::string out;
    ASSERT_EQ(root.display_path(out), 0);
    EXPECT_EQ(out, "/My BookMarks");
    ASSERT_EQ(jp->display_path(out), 0);
    EXPECT_EQ(out, "/My BookMarks/Sub/\x83\x5C\x83\x74\x83\x67");
    ASSERT_EQ(jp->display_path(out, '\\'), 0);
    EXPECT_EQ(out, "\\My BookMarks\\Sub\\\x83\x5C\x83\x74\x83\x67");
    ASSERT_EQ(desk->display_path(out), 0);
    EXPECT_EQ(out, "/My BookMarks/DeskTop");
    ASSERT_EQ(file->display_path(out), 0);
    EXPECT_EQ(out, "/nonexistent_v2/f.txt");
    out = "kept";
    EXPECT_EQ(pathless->display_path(out), -3);
    EXPECT_EQ(out, "kept");
}

} // namespace
