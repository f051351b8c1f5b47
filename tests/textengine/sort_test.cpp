/*
 * Checks a heap sort that callers drive by subclassing c_sort and overriding compare, using arrays
 * of fixed-size records. record_sorter orders records by a leading key, counts its compare calls
 * and can be told to fail from a chosen call onward. make_records, split_records and keys_in turn
 * key lists into record buffers and back, so each test can check both that keys end up in order
 * and that every original record survives whole. The parameterized test crosses input orderings
 * with element sizes, and the plain tests cover refused arguments, a refused nested sort, a
 * failing compare and the compare-count bound.
 */
#include "textengine/c_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Records of a chosen size: a 32-bit key in front, then bytes derived from
// the record's id, so that a record torn apart or duplicated shows.
class record_sorter : public c_sort {
  public:
    // Only compares that return 0 are counted, because the failing path returns before the
    // increment.
    std::int64_t compares = 0;
    std::int64_t fail_after = -1; // compare returns fail_status from this call on
    int fail_status = -5;

    // Reads at most the first 4 bytes of a record. For sizes below 4 it keeps only the low 8*size
    // bits, so with size 1 the mask is 0xFF.
    static std::uint32_t key_of(const void* p, std::int32_t size) {
        std::uint32_t k = 0;
        std::memcpy(&k, p, static_cast<std::size_t>(std::min<std::int32_t>(size, 4)));
        return size < 4 ? k & ((1u << (8 * size)) - 1) : k;
    }

  protected:
    int compare(const void* a, const void* b, bool& out_of_order) override {
        // With fail_after 0 the very first call fails, and from then on every call returns
        // fail_status.
        if (fail_after >= 0 && compares >= fail_after) return fail_status;
        ++compares;
        // Equal keys report as in order, so only a strictly greater left key asks for a swap.
        out_of_order = key_of(a, element_size()) > key_of(b, element_size());
        return 0;
    }
};

// Each record is size bytes: the first min(size, 4) bytes of the key, then byte j (from 4 on) set
// to key*31+j truncated to a byte. For key 2, byte 4 is 66. Records with equal keys come out
// identical.
std::vector<unsigned char> make_records(const std::vector<std::uint32_t>& keys, std::int32_t size) {
    std::vector<unsigned char> v(keys.size() * static_cast<std::size_t>(size));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        unsigned char* r = v.data() + i * static_cast<std::size_t>(size);
        std::memcpy(r, &keys[i], static_cast<std::size_t>(std::min<std::int32_t>(size, 4)));
        for (std::int32_t j = 4; j < size; ++j)
            r[j] = static_cast<unsigned char>(keys[i] * 31 + static_cast<std::uint32_t>(j));
    }
    return v;
}

// The records as whole byte strings, in order.
std::vector<std::string> split_records(const std::vector<unsigned char>& v, std::int32_t size) {
    std::vector<std::string> out;
    // Steps whole records, so the buffer length must be a multiple of size.
    for (std::size_t i = 0; i < v.size(); i += static_cast<std::size_t>(size))
        out.emplace_back(reinterpret_cast<const char*>(v.data() + i),
                         static_cast<std::size_t>(size));
    return out;
}

// Goes through key_of, so keys are truncated the same way the sorter sees them.
std::vector<std::uint32_t> keys_in(const std::vector<unsigned char>& v, std::int32_t size) {
    std::vector<std::uint32_t> out;
    for (std::size_t i = 0; i < v.size(); i += static_cast<std::size_t>(size))
        out.push_back(record_sorter::key_of(v.data() + i, size));
    return out;
}

struct order_case {
    const char* label;
    std::vector<std::uint32_t> keys;
};

// The fixed seed keeps every run identical, and range must be nonzero for the modulo.
std::vector<std::uint32_t> random_keys(std::size_t n, std::uint32_t range, unsigned seed) {
    std::mt19937 g(seed);
    std::vector<std::uint32_t> k(n);
    for (auto& x : k)
        x = g() % range;
    return k;
}

// Ascending gives 0..n-1, and descending gives n down to 1.
std::vector<std::uint32_t> ramp(std::size_t n, bool down) {
    std::vector<std::uint32_t> k(n);
    for (std::size_t i = 0; i < n; ++i)
        k[i] = static_cast<std::uint32_t>(down ? n - i : i);
    return k;
}

const order_case k_orders[] = {
    {"two_swapped", {2, 1}},
    {"two_in_order", {1, 2}},
    {"three", {3, 1, 2}},
    {"all_equal", std::vector<std::uint32_t>(50, 7)},
    {"ascending", ramp(257, false)},
    {"descending", ramp(256, true)},
    {"random_many_ties", random_keys(1000, 10, 1)},
    {"random_wide", random_keys(1001, 250, 2)},
};

// Every element size class: moved as single values (1, 2, 4, 8), by block
// through the inline slots (12, 1024) and through allocated slots (1025, 1500).
const std::int32_t k_sizes[] = {1, 2, 4, 8, 12, 1024, 1025, 1500};

class heap_sort : public ::testing::TestWithParam<std::tuple<order_case, std::int32_t>> {};

TEST_P(heap_sort, orders_keys_and_keeps_every_record_whole) {
    const auto& [c, size] = GetParam();
    auto v = make_records(c.keys, size);
    auto before = split_records(v, size);
    record_sorter s;
    // A status of 0 means success.
    ASSERT_EQ(s.sort(v.data(), size, static_cast<std::int32_t>(c.keys.size())), 0);
    EXPECT_FALSE(s.busy());

    // Expected keys are rebuilt through make_records and keys_in, so truncation at small sizes
    // matches. For example, key 256 stored in one byte becomes 0.
    auto expected_keys = keys_in(make_records(c.keys, size), size);
    std::sort(expected_keys.begin(), expected_keys.end());
    EXPECT_EQ(keys_in(v, size), expected_keys);

    auto after = split_records(v, size);
    // Sorting both lists of byte strings compares them as multisets, so a torn or duplicated
    // record makes them differ.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(table, heap_sort,
                         ::testing::Combine(::testing::ValuesIn(k_orders),
                                            ::testing::ValuesIn(k_sizes)),
                         [](const auto& i) {
                             // Builds names such as "three_size12".
                             return std::string(std::get<0>(i.param).label) + "_size" +
                                    std::to_string(std::get<1>(i.param));
                         });

TEST(c_sort, refuses_bad_arguments_and_clears_busy_each_time) {
    record_sorter s;
    std::uint32_t one = 5;
    std::uint32_t two[] = {2, 1};
    // The refusals cover a null array, a size of zero or below, and a count of zero or below.
    EXPECT_EQ(s.sort(nullptr, 4, 10), k_sort_bad_argument);
    EXPECT_FALSE(s.busy());
    EXPECT_EQ(s.sort(two, 0, 2), k_sort_bad_argument);
    EXPECT_EQ(s.sort(two, -4, 2), k_sort_bad_argument);
    EXPECT_EQ(s.sort(two, 4, 0), k_sort_bad_argument);
    EXPECT_EQ(s.sort(two, 4, -3), k_sort_bad_argument);
    // A single element is refused too, and the value is left untouched.
    EXPECT_EQ(s.sort(&one, 4, 1), k_sort_bad_argument);
    EXPECT_EQ(one, 5u);
    EXPECT_FALSE(s.busy());
    EXPECT_EQ(two[0], 2u);
    // The object is still usable after the refusals.
    EXPECT_EQ(s.sort(two, 4, 2), 0);
    EXPECT_EQ(two[0], 1u);
    EXPECT_EQ(two[1], 2u);
}

// A comparator that tries to sort again on the same object.
class nesting_sorter : public c_sort {
  public:
    std::vector<int> nested_results;
    bool busy_seen = false;

  protected:
    int compare(const void* a, const void* b, bool& out_of_order) override {
        std::uint32_t inner[] = {2, 1};
        // Records whether busy() reads true while the outer sort is calling compare.
        busy_seen = busy_seen || busy();
        // Each nested call targets the same object during the outer sort. Only the first three
        // results are kept.
        if (nested_results.size() < 3) nested_results.push_back(sort(inner, 4, 2));
        out_of_order =
            *static_cast<const std::uint32_t*>(a) > *static_cast<const std::uint32_t*>(b);
        return 0;
    }
};

TEST(c_sort, nested_sort_is_refused_and_the_outer_sort_completes) {
    nesting_sorter s;
    std::vector<std::uint32_t> v = {5, 3, 9, 1, 7, 2};
    ASSERT_EQ(s.sort(v.data(), 4, static_cast<std::int32_t>(v.size())), 0);
    EXPECT_TRUE(s.busy_seen);
    ASSERT_EQ(s.nested_results.size(), 3u);
    for (int r : s.nested_results)
        EXPECT_EQ(r, k_sort_busy);
    // The outer sort still finishes correctly despite the refused nested calls.
    EXPECT_EQ(v, (std::vector<std::uint32_t>{1, 2, 3, 5, 7, 9}));
    EXPECT_FALSE(s.busy());
}

TEST(c_sort, failing_compare_ends_the_sort_without_losing_elements) {
    // Stopping at every point of the run: the array must always still hold
    // each element once (the element being placed is not left in scratch).
    const std::int32_t size = 12;
    // Size 12 moves records by block through the inline slots.
    const auto keys = random_keys(64, 1000, 3);
    record_sorter probe;
    auto v0 = make_records(keys, size);
    // The probe run finds how many compares a full sort makes, which sets how many stopping points
    // are tried below.
    ASSERT_EQ(probe.sort(v0.data(), size, 64), 0);
    auto whole = split_records(make_records(keys, size), size);
    std::sort(whole.begin(), whole.end());
    for (std::int64_t stop = 0; stop < probe.compares; ++stop) {
        record_sorter s;
        s.fail_after = stop;
        s.fail_status = -77;
        auto v = make_records(keys, size);
        // The sort must pass back the compare's own status unchanged.
        ASSERT_EQ(s.sort(v.data(), size, 64), -77) << stop;
        EXPECT_FALSE(s.busy());
        auto after = split_records(v, size);
        std::sort(after.begin(), after.end());
        // Comparing against the originals as a multiset shows that no element was lost or
        // duplicated at that stopping point.
        ASSERT_EQ(after, whole) << "stopped at compare " << stop;
    }
}

TEST(c_sort, hundred_thousand_elements_in_n_log_n_compares) {
    // Worst-case bound of heap sort: fewer than 2 n log2 n compares, also for
    // inputs that make simpler sorts quadratic.
    const std::size_t n = 100000;
    // For n = 100000, log2 n is about 16.61, so the bound is about 3.32 million compares.
    const double bound = 2.0 * static_cast<double>(n) * std::log2(static_cast<double>(n));
    // The inputs are ascending, descending, all equal and random.
    for (const auto& keys : {ramp(n, false), ramp(n, true), std::vector<std::uint32_t>(n, 1),
                             random_keys(n, 1u << 30, 4)}) {
        record_sorter s;
        auto v = keys;
        ASSERT_EQ(s.sort(v.data(), 4, static_cast<std::int32_t>(n)), 0);
        // is_sorted on the raw values matches key order because size 4 reads the whole value as
        // the key.
        EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
        EXPECT_LT(static_cast<double>(s.compares), bound);
    }
}

} // namespace
