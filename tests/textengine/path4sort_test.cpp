/*
 * Tests c_path4sort, which orders arrays of c_path4 pointers by a list of key positions, each
 * holding a key id and a direction. make_primary moves a key to the front with its direction,
 * set_key and set_key_count edit positions directly, and sort applies the used positions in order,
 * so later keys only break ties. The parameterised test checks every key in k_keys in both
 * directions while all other keys run descending. Further tests cover the default order,
 * millisecond time precision, editing the key list, refused arguments and null entries, the folder
 * fallback for c_pathtree children, folders_first regrouping and a large random run.
 */
#include "explorer/c_pathtree.h"
#include "textengine/c_path4sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// 2020-06-01 12:00:00 UTC in file-time nanoseconds.
constexpr t_filetime k_noon = 1591012800LL * 1000000000LL;
// One millisecond in the nanosecond units of t_filetime.
constexpr t_filetime k_ms = 1000000;

// An empty path skips set_full_path and split and leaves a bare entry, but the size is set in
// every case.
std::unique_ptr<c_path4> entry(std::string_view path, std::int64_t size = 0) {
    auto e = std::make_unique<c_path4>();
    if (!path.empty()) {
        EXPECT_EQ(e->set_full_path(path), 0);
        EXPECT_EQ(e->split(), 0);
    }
    e->set_size(size);
    return e;
}

// One value for all three times, so every time key sees the same instant.
void set_all_times(c_path4& e, t_filetime t) {
    ASSERT_EQ(e.set_times(&t, &t, &t), 0);
}

// Sorts second, first and reports whether first came out in front.
bool first_leads(c_path4sort& s, c_path4& first, c_path4& second) {
    // The second entry goes in front, so a tie leaves it there and only a real ordering by the
    // keys moves first ahead.
    c_path4* v[] = {&second, &first};
    EXPECT_EQ(s.sort(v, 2), 0);
    return v[0] == &first;
}

struct key_case {
    const char* label;
    int key;
    // Makes two entries that differ in the key; the first one comes first
    // in ascending order.
    std::function<void(std::unique_ptr<c_path4>&, std::unique_ptr<c_path4>&)> make;
};

// Builds both entries from paths alone, leaving size, times and extra fields unset.
void paths(std::unique_ptr<c_path4>& a, std::unique_ptr<c_path4>& b, const char* pa,
           const char* pb) {
    a = entry(pa);
    b = entry(pb);
}

// In each pair a leads under an ascending key; entries share everything the case does not set.
const key_case k_keys[] = {
    {"base_name_folds_case", k_key_base_name,
     [](auto& a, auto& b) { paths(a, b, "/d/apple.txt", "/d/Banana.txt"); }},
    {"base_name_trail_byte_not_folded", k_key_base_name,
     // The kanji differ only in a trail byte that looks like 'A' / 'a'.
     [](auto& a, auto& b) { paths(a, b, "/d/\x83\x41.txt", "/d/\x83\x61.txt"); }},
    {"base_name_shorter_first", k_key_base_name,
     [](auto& a, auto& b) { paths(a, b, "/d/ab.txt", "/d/ABC.txt"); }},
    {"extension_folds_case", k_key_extension,
     [](auto& a, auto& b) { paths(a, b, "/d/x.Abc", "/d/x.b"); }},
    {"extension_missing_last", k_key_extension,
     [](auto& a, auto& b) { paths(a, b, "/d/x.txt", "/d/x"); }},
    {"size", k_key_size,
     [](auto& a, auto& b) {
         // Both sizes lie above the 32-bit range and differ by one byte.
         a = entry("/d/x", 4294967296LL);
         b = entry("/d/x", 4294967297LL);
     }},
    {"last_write_later_first", k_key_last_write,
     [](auto& a, auto& b) {
         a = entry("/d/x");
         b = entry("/d/x");
         t_filetime later = k_noon + k_ms, now = k_noon;
         // The argument order is creation, access, last write, as the three time cases show: a has
         // the later write but the earlier creation and access, so only the write key favours a.
         a->set_times(&now, &now, &later);
         b->set_times(&later, &later, &now);
     }},
    {"creation_later_first", k_key_creation,
     [](auto& a, auto& b) {
         a = entry("/d/x");
         b = entry("/d/x");
         // Later by 61 seconds.
         t_filetime later = k_noon + 61 * 1000 * k_ms, now = k_noon;
         a->set_times(&later, &now, &now);
         b->set_times(&now, &later, &later);
     }},
    {"last_access_later_first", k_key_last_access,
     [](auto& a, auto& b) {
         a = entry("/d/x");
         b = entry("/d/x");
         // Later by 400 days, about 3.46e16 nanoseconds, which still fits in the 64-bit value.
         t_filetime later = k_noon + 400LL * 24 * 3600 * 1000 * k_ms, now = k_noon;
         a->set_times(&now, &later, &now);
         b->set_times(&later, &now, &later);
     }},
    {"folder_folds_case", k_key_folder, [](auto& a, auto& b) { paths(a, b, "/a/x", "/B/x"); }},
    {"name_part", k_key_name, [](auto& a, auto& b) { paths(a, b, "/d/a.z", "/d/B.a"); }},
    {"display_name", k_key_display_name,
     [](auto& a, auto& b) {
         // Same path, so only the display names differ, "alpha" before "Beta" once case is folded.
         paths(a, b, "/d/x", "/d/x");
         a->set_display_name("alpha");
         b->set_display_name("Beta");
     }},
    {"display_name_missing_last", k_key_display_name,
     [](auto& a, auto& b) {
         paths(a, b, "/d/x", "/d/x");
         // b gets no display name, so the missing name must sort last even though a's name is
         // given in bytes.
         a->set_display_name("\x82\xa0");
     }},
    {"text0", k_key_text0,
     [](auto& a, auto& b) {
         paths(a, b, "/d/x", "/d/x");
         a->set_text(0, "a");
         b->set_text(0, "B");
     }},
    {"text3", k_key_text0 + 3,
     [](auto& a, auto& b) {
         paths(a, b, "/d/x", "/d/x");
         a->set_text(3, "Q");
         b->set_text(3, "r");
     }},
    {"text2_missing_last", k_key_text0 + 2,
     [](auto& a, auto& b) {
         paths(a, b, "/d/x", "/d/x");
         a->set_text(2, "z");
     }},
    // Far apart numbers: their 32-bit difference overflows.
    {"number0", k_key_number0,
     [](auto& a, auto& b) {
         paths(a, b, "/d/x", "/d/x");
         // 2000000000 - (-2000000000) = 4000000000, above the int32 maximum of 2147483647.
         a->set_number(0, -2000000000);
         b->set_number(0, 2000000000);
     }},
    {"number3", k_key_number0 + 3,
     [](auto& a, auto& b) {
         paths(a, b, "/d/x", "/d/x");
         // 1 - INT_MIN = 2147483649, again outside int32.
         a->set_number(3, INT_MIN);
         b->set_number(3, 1);
     }},
};

class sort_key : public ::testing::TestWithParam<key_case> {};

TEST_P(sort_key, orders_both_directions) {
    const auto& c = GetParam();
    std::unique_ptr<c_path4> a, b;
    c.make(a, b);
    c_path4sort s;
    // The other keys run descending: where they differ at all they favour
    // the reverse order, so only the key under test can put a first.
    for (int k = 0; k < k_sort_key_count; ++k)
        s.set_key(k, s.key(k), true);
    // The tested key becomes primary and ascending; the swapped pair in the next check shows the
    // result does not come from input order.
    ASSERT_EQ(s.make_primary(c.key, false), 0);
    EXPECT_TRUE(first_leads(s, *a, *b));
    EXPECT_FALSE(first_leads(s, *b, *a));
    // Descending must reverse the result in both input orders.
    ASSERT_EQ(s.make_primary(c.key, true), 0);
    EXPECT_TRUE(first_leads(s, *b, *a));
    EXPECT_FALSE(first_leads(s, *a, *b));
}

INSTANTIATE_TEST_SUITE_P(table, sort_key, ::testing::ValuesIn(k_keys),
                         [](const auto& i) { return std::string(i.param.label); });

// Formats each entry as "name:size" so one comparison checks both order and identity.
std::vector<std::string> names(c_path4* const* v, std::size_t n) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(std::string(v[i]->name_part()) + ":" + std::to_string(v[i]->size()));
    return out;
}

// Default keys fold base name case, so "a" and "A" tie; the extension then orders doc before txt
// and a missing one after both, and size puts A.doc:3 before a.doc:9.
TEST(c_path4sort, default_keys_order_equal_base_names_by_extension_then_size) {
    auto e1 = entry("/d/a.txt", 5), e2 = entry("/d/a.doc", 9), e3 = entry("/d/A.doc", 3),
         e4 = entry("/d/B.txt", 1), e5 = entry("/d/a", 0);
    c_path4* v[] = {e1.get(), e2.get(), e3.get(), e4.get(), e5.get()};
    c_path4sort s;
    ASSERT_EQ(s.sort(v, 5), 0);
    EXPECT_EQ(names(v, 5),
              (std::vector<std::string>{"A.doc:3", "a.doc:9", "a.txt:5", "a:0", "B.txt:1"}));
}

TEST(c_path4sort, equal_or_missing_times_leave_the_order_to_the_next_key) {
    auto same1 = entry("/d/s1", 20), same2 = entry("/d/s2", 10), later = entry("/d/l", 30),
         none = entry("/d/n", 5);
    // Nanoseconds below the millisecond do not count.
    set_all_times(*same1, k_noon + 5 * k_ms);
    // Only 999999 ns past same1, still inside the same millisecond.
    set_all_times(*same2, k_noon + 5 * k_ms + 999999);
    set_all_times(*later, k_noon + 6 * k_ms);
    c_path4sort s;
    ASSERT_EQ(s.make_primary(k_key_size, false), 0);
    // Keys are now last write ascending and then size ascending.
    ASSERT_EQ(s.make_primary(k_key_last_write, false), 0);
    c_path4* v[] = {same1.get(), later.get(), same2.get()};
    ASSERT_EQ(s.sort(v, 3), 0);
    // later leads because a later time comes first when ascending; s1 and s2 tie on the time, so
    // size puts s2:10 before s1:20.
    EXPECT_EQ(names(v, 3), (std::vector<std::string>{"l:30", "s2:10", "s1:20"}));
    // Without a time the size decides, against an earlier and a later time.
    EXPECT_TRUE(first_leads(s, *none, *same1));
    EXPECT_TRUE(first_leads(s, *none, *later));
    EXPECT_FALSE(first_leads(s, *later, *none));
}

std::vector<int> key_list(const c_path4sort& s) {
    std::vector<int> out;
    for (int i = 0; i < s.key_count(); ++i)
        out.push_back(s.descending(i) ? -100 - s.key(i) : s.key(i));
    return out;
}

TEST(c_path4sort, make_primary_moves_keys_with_their_directions) {
    c_path4sort s;
    // By default all 18 positions are used, holding ids 0 to 17 in order, all ascending.
    EXPECT_EQ(key_list(s),
              (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    ASSERT_EQ(s.make_primary(2, true), 0);
    // 2 moves to the front descending, then 5 moves in front of it; the other keys keep their
    // relative order.
    ASSERT_EQ(s.make_primary(5, false), 0);
    EXPECT_EQ(key_list(s),
              (std::vector<int>{5, -102, 0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
    // Already primary: only the direction changes.
    ASSERT_EQ(s.make_primary(5, true), 0);
    // 5 is now descending in place, and 17 moves to the front ahead of it.
    ASSERT_EQ(s.make_primary(17, false), 0);
    EXPECT_EQ(key_list(s), (std::vector<int>{17, -105, -102, 0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13,
                                             14, 15, 16}));

    // Only ids 0 to 17 are accepted; 256 + 17 is refused, not reduced to 17.
    EXPECT_EQ(s.make_primary(18, false), -1);
    EXPECT_EQ(s.make_primary(-1, false), -1);
    EXPECT_EQ(s.make_primary(256 + 17, false), -1);
    // Positions 0 to 2 now hold 17, 5 and 2, so key 0 sits beyond the used positions and cannot be
    // promoted.
    ASSERT_EQ(s.set_key_count(3), 0);
    EXPECT_EQ(s.make_primary(0, false), -1); // beyond the used positions
    // 19 is more than the 18 positions and -1 is negative; both fail and the count stays 3.
    EXPECT_EQ(s.set_key_count(19), -1);
    EXPECT_EQ(s.set_key_count(-1), -1);
    EXPECT_EQ(s.key_count(), 3);
}

TEST(c_path4sort, promoting_columns_last_to_first_makes_the_first_column_primary) {
    const int columns[] = {8, 2, 3, 7}; // name, size, written, folder
    c_path4sort s;
    // Promoting from the last column to the first leaves the first column primary and the others
    // behind it in column order.
    for (int i = 3; i >= 0; --i)
        ASSERT_EQ(s.make_primary(columns[i], false), 0);
    EXPECT_EQ(key_list(s),
              (std::vector<int>{8, 2, 3, 7, 0, 1, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15, 16, 17}));
}

TEST(c_path4sort, unknown_key_ids_and_unused_positions_count_as_equal) {
    auto small = entry("/d/b", 1), big = entry("/d/a", 2);
    c_path4sort s;
    // Id 30 is unknown and k_key_none is explicit; both tie, so size at position 2 decides and
    // small (1) leads.
    ASSERT_EQ(s.set_key(0, 30, false), 0);
    ASSERT_EQ(s.set_key(1, k_key_none, false), 0);
    ASSERT_EQ(s.set_key(2, k_key_size, false), 0);
    EXPECT_TRUE(first_leads(s, *small, *big));
    // With only the first two positions used nothing decides, and either
    // pair stays as given.
    ASSERT_EQ(s.set_key_count(2), 0);
    EXPECT_FALSE(first_leads(s, *small, *big));
    EXPECT_FALSE(first_leads(s, *big, *small));
    // Position 18 is past the last of the 18 positions.
    EXPECT_EQ(s.set_key(18, 0, false), -1);
}

TEST(c_path4sort, refusals_and_null_entries) {
    c_path4sort s;
    auto a = entry("/d/a"), b = entry("/d/b");
    c_path4* one[] = {a.get()};
    // Refused with k_sort_bad_argument when the array is null or the count is 1; the one-entry
    // array is left untouched and the sorter is not left busy.
    EXPECT_EQ(s.sort(nullptr, 5), k_sort_bad_argument);
    EXPECT_EQ(s.sort(one, 1), k_sort_bad_argument);
    EXPECT_EQ(one[0], a.get());
    EXPECT_FALSE(s.busy());
    c_path4* v[] = {nullptr, b.get(), nullptr, a.get()};
    // Null entries move to the end, and the others are ordered by the default keys, a before b.
    ASSERT_EQ(s.sort(v, 4), 0);
    EXPECT_EQ(v[0], a.get());
    EXPECT_EQ(v[1], b.get());
    EXPECT_EQ(v[2], nullptr);
    EXPECT_EQ(v[3], nullptr);
}

TEST(c_path4sort, folder_key_uses_the_holding_entry_for_entries_without_a_folder) {
    c_pathtree root_b, root_a;
    ASSERT_EQ(root_b.set_full_path("/b"), 0);
    ASSERT_EQ(root_a.set_full_path("/a"), 0);
    // The children have no path of their own and display name "x", so their holders /a and /b give
    // the folder that sorts them before /c.
    c_pathtree* in_b = root_b.add_new_child();
    c_pathtree* in_a = root_a.add_new_child();
    ASSERT_TRUE(in_b && in_a);
    in_b->set_display_name("x");
    in_a->set_display_name("x");
    auto in_c = entry("/c/x");
    c_pathtree orphan; // no folder and no holder: sorts last
    c_path4sort s;
    ASSERT_EQ(s.make_primary(k_key_folder, false), 0);
    c_path4* v[] = {&orphan, in_c.get(), in_b, in_a};
    ASSERT_EQ(s.sort(v, 4), 0);
    EXPECT_EQ(v[0], in_a);
    EXPECT_EQ(v[1], in_b);
    EXPECT_EQ(v[2], in_c.get());
    EXPECT_EQ(v[3], &orphan);
}

TEST(c_path4sort, folders_first_is_a_stable_regrouping) {
    std::vector<std::unique_ptr<c_path4>> store;
    // Any nonzero type counts as a folder here; the null inserted at index 2 then stays among the
    // type 0 entries.
    const std::uint8_t types[] = {0, 1, 0, 3, 2, 0, 4, 1};
    std::vector<c_path4*> v;
    for (std::size_t i = 0; i < std::size(types); ++i) {
        store.push_back(entry("/d/e" + std::to_string(i)));
        store.back()->set_entry_type(types[i]);
        v.push_back(store.back().get());
    }
    v.insert(v.begin() + 2, nullptr);
    c_path4sort s;
    ASSERT_EQ(s.folders_first(v.data(), static_cast<std::int32_t>(v.size())), 0);
    std::vector<std::string> got;
    for (auto* e : v)
        got.push_back(e ? e->name_part() : "null");
    // Folders come first and files after, each group keeping its input order, and the null stays
    // between e0 and e2.
    EXPECT_EQ(got,
              (std::vector<std::string>{"e1", "e3", "e4", "e6", "e7", "e0", "null", "e2", "e5"}));
    EXPECT_EQ(s.folders_first(nullptr, 3), -1);
    // A null array or a count of 0 is refused, but unlike sort, a single entry is accepted.
    EXPECT_EQ(s.folders_first(v.data(), 0), -1);
    c_path4* single[] = {store[0].get()};
    EXPECT_EQ(s.folders_first(single, 1), 0);
}

TEST(c_path4sort, hundred_thousand_entries_sorted_then_grouped) {
    // Display names from a small alphabet in both cases, so that many tie
    // and the text and number keys behind them have to decide.
    std::mt19937 g(11);
    const char letters[] = "aAbB";
    auto word = [&](int n) {
        std::string w;
        for (int j = 0; j < n; ++j)
            w += letters[g() % 4];
        return w;
    };
    std::vector<std::unique_ptr<c_path4>> store;
    std::vector<c_path4*> v;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        store.push_back(std::make_unique<c_path4>());
        c_path4& e = *store.back();
        e.set_display_name(word(4));
        if (g() % 3) e.set_text(0, word(1));
        // Numbers fall in -50 to 49, so many entries that tie on name and text differ here.
        e.set_number(0, static_cast<std::int32_t>(g() % 100) - 50);
        e.set_entry_type(g() % 5 == 0 ? k_entry_folder : k_entry_file);
        v.push_back(&e);
    }
    c_path4sort s;
    ASSERT_EQ(s.make_primary(k_key_number0, true), 0);
    ASSERT_EQ(s.make_primary(k_key_text0, false), 0);
    // After the three promotions the order is display name, then text 0, then number 0 descending.
    ASSERT_EQ(s.make_primary(k_key_display_name, false), 0);
    ASSERT_EQ(s.sort(v.data(), n), 0);
    auto lower = [](std::string t) {
        for (auto& c : t)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return t;
    };
    // A missing text sorts last: "~" is above every letter.
    auto key = [&](const c_path4* e) {
        // The number is negated because its key runs descending, and it is widened first so that
        // negation cannot overflow.
        return std::make_tuple(lower(e->display_name()), e->has_text(0) ? lower(e->text(0)) : "~",
                               -static_cast<std::int64_t>(e->number(0)));
    };
    // Checking each adjacent pair is enough to show the whole array is in order.
    for (int i = 1; i < n; ++i)
        ASSERT_LE(key(v[i - 1]), key(v[i])) << i;

    // A copy of the sorted order, from which the expected grouping is built.
    auto sorted = v;
    ASSERT_EQ(s.folders_first(v.data(), n), 0);
    std::vector<c_path4*> expected;
    // Built as a stable partition with non-files first, which is what folders_first must match
    // exactly.
    for (auto* e : sorted)
        if (e->entry_type() != k_entry_file) expected.push_back(e);
    for (auto* e : sorted)
        if (e->entry_type() == k_entry_file) expected.push_back(e);
    EXPECT_EQ(v, expected);
}

} // namespace
