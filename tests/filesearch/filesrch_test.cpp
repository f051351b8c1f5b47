/*
 * Drives c_filesrch2 against real temporary folders. Each test builds a tree with tree_builder,
 * sets the search's public rule fields and pattern list, adds start folders and calls run(), or
 * hands the search to a c_thread worker. The resulting c_pathtree is then read through list_found
 * or list_found_last_level. listing() flattens the found entries into space-separated paths
 * relative to the test root. Parameter tables cover attribute rules, depth limits, date windows
 * and 64-bit size windows; each row is named through PrintTo. Later tests check return codes,
 * skipped-folder reports, and cancelling and progress from another thread.
 */
#include "filesearch/c_filesrch2.h"

#include "foundation/c_thread.h"
#include "platform/fs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::temp_dir;

// Builds a test tree under a temporary folder. ASCII names are the same
// bytes natively and in Shift-JIS.
class tree_builder {
  public:
    // Keeps the temporary folder's path; every helper builds its paths from it with a single
    // slash.
    explicit tree_builder(const temp_dir& td) : root_(td.path()) {}
    const std::string& root() const { return root_; }
    std::string path(const std::string& rel) const { return root_ + "/" + rel; }
    void dir(const std::string& rel) const { fs::create_directories(path(rel)); }
    // Creates any missing parent folders, then writes size bytes of 'x'. A failed ASSERT returns
    // from this helper only, so the calling test goes on.
    void file(const std::string& rel, std::size_t size = 0) const {
        fs::create_directories(fs::path(path(rel)).parent_path());
        std::FILE* f = std::fopen(path(rel).c_str(), "wb");
        ASSERT_NE(f, nullptr) << rel;
        std::string bytes(size, 'x');
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // The target is stored as given, so a relative target resolves from the link's own folder and
    // need not exist.
    void link(const std::string& rel, const std::string& target) const {
        fs::create_symlink(target, path(rel));
    }
    // Sets last access and last write times (nanoseconds since the epoch).
    void times(const std::string& rel, std::int64_t access_ns, std::int64_t write_ns) const {
        // Splits nanoseconds into whole seconds and the remainder; for example, 1500000000 gives
        // {1, 500000000}. Slot 0 is access and slot 1 is write, as utimensat expects.
        // AT_SYMLINK_NOFOLLOW sets a link's own times, not its target's.
        timespec ts[2] = {{static_cast<time_t>(access_ns / 1000000000), access_ns % 1000000000},
                          {static_cast<time_t>(write_ns / 1000000000), write_ns % 1000000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path(rel).c_str(), ts, AT_SYMLINK_NOFOLLOW), 0) << rel;
    }

  private:
    std::string root_;
};

// Wall-clock nanoseconds since the epoch, the scale that times() and c_time::set_file_time take.
std::int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}
// Lengths in nanoseconds, so they add straight onto now_ns() values.
constexpr std::int64_t k_minute = 60LL * 1000000000;
constexpr std::int64_t k_hour = 60 * k_minute;

// Entries' paths relative to base, in list order, joined by spaces.
std::string rel_paths(const std::vector<c_pathtree*>& items, const std::string& base) {
    std::string s;
    for (const c_pathtree* p : items) {
        std::string full = p->full_path();
        // rfind at position 0 only tests for a prefix; paths outside base stay whole.
        if (full.rfind(base + "/", 0) == 0) full = full.substr(base.size() + 1);
        s += (s.empty() ? "" : " ") + full;
    }
    return s;
}

// Returns "<no tree>" when there is no tree or list_found fails, so such a run shows up as a
// mismatch in the expectation.
std::string listing(const c_filesrch2& s, const std::string& base) {
    std::vector<c_pathtree*> items;
    if (!s.tree() || list_found(*s.tree(), items) != 0) return "<no tree>";
    return rel_paths(items, base);
}

// ---- interface codes

TEST(c_filesrch2, start_folder_codes) {
    temp_dir td;
    tree_builder t(td);
    t.file("a.txt");
    c_filesrch2 s;
    EXPECT_EQ(s.run(), -1) << "no tree root yet";
    // An empty path gives -1, and a missing path or a plain file gives -2; none of these creates
    // the tree.
    EXPECT_EQ(s.add_start_folder(""), -1);
    EXPECT_EQ(s.add_start_folder(t.path("missing")), -2);
    EXPECT_EQ(s.add_start_folder(t.path("a.txt")), -2);
    EXPECT_EQ(s.tree(), nullptr);
    // Trailing slashes are accepted and dropped: the start folder's full path equals the root.
    EXPECT_EQ(s.add_start_folder(t.root() + "//"), 0);
    EXPECT_EQ(s.index_start_folders(), 0);
    ASSERT_EQ(s.tree()->child_count(), 1);
    EXPECT_EQ(std::string(s.tree()->child(0)->full_path()), t.root());
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(listing(s, t.root()), "a.txt");
    EXPECT_EQ(std::string(s.tree()->child(0)->child(0)->full_path()), t.path("a.txt"))
        << "a trailing / does not double the separator";

    // detach_tree hands ownership of the tree to taken and leaves the search without one, so a
    // second detach has nothing to give and returns -1.
    std::unique_ptr<c_pathtree> taken;
    EXPECT_EQ(s.detach_tree(taken), 0);
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(s.tree(), nullptr);
    EXPECT_EQ(s.detach_tree(taken), -1);
}

// Committing before any add gives -1, but committing after clear_patterns gives -2, so the two
// empty states can be told apart. An empty pattern is refused with -1, and the committed list
// joins with ';'.
TEST(c_filesrch2, pattern_list_codes) {
    c_filesrch2 s;
    EXPECT_EQ(s.commit_patterns(), -1);
    EXPECT_EQ(s.add_pattern(""), -1);
    EXPECT_EQ(s.add_pattern("*.txt"), 0);
    EXPECT_EQ(s.add_pattern("*.jtxt"), 0);
    EXPECT_EQ(s.commit_patterns(), 0);
    EXPECT_EQ(s.patterns_joined(), "*.txt;*.jtxt");
    EXPECT_EQ(s.pattern_count(), 2);
    s.clear_patterns();
    EXPECT_EQ(s.commit_patterns(), -2);
    EXPECT_EQ(s.patterns_joined(), "");
}

// ---- attributes

TEST(c_filesrch2, default_rules_hide_hidden_and_system_entries_but_enter_hidden_folders) {
    // By default the hidden file and the fifo are left out. The hidden folder .hdir is not listed
    // either, yet it is entered and its plain file is listed.
    temp_dir td;
    tree_builder t(td);
    t.file("a.txt");
    t.file(".hidden.txt");
    ASSERT_EQ(::mkfifo(t.path("fifo").c_str(), 0644), 0);
    t.file("sub/b.txt");
    t.file(".hdir/c.txt");
    c_filesrch2 s;
    s.recurse_all = 1;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    // Each folder's matches first, then its sub-folders' listings.
    EXPECT_EQ(listing(s, t.root()), "a.txt sub .hdir/c.txt sub/b.txt");
}

// rule points at one uint8 rule member of c_filesrch2, so one table covers every rule; a null
// pointer leaves all defaults. In these rows, 1 keeps entries with the attribute, 2 keeps those
// without it, and 0 ignores it.
struct attr_row {
    const char* name;
    std::uint8_t c_filesrch2::*rule;
    std::uint8_t value;
    const char* expected;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const attr_row& row, std::ostream* os) {
    *os << row.name;
}

class attr_test : public testing::TestWithParam<attr_row> {};

TEST_P(attr_test, applies_one_rule) {
    const auto& row = GetParam();
    temp_dir td;
    tree_builder t(td);
    t.file("plain.txt", 10);
    t.file("ro.txt", 10);
    // Removing every write bit is what makes ro.txt read-only here.
    fs::permissions(t.path("ro.txt"), fs::perms::owner_read | fs::perms::group_read);
    t.dir("dir");
    t.file(".dot");
    ASSERT_EQ(::mkfifo(t.path("pipe").c_str(), 0644), 0);
    t.link("link", "plain.txt");
    t.link("dlink", "dir");
    c_filesrch2 s;
    // Writes value into the member that row.rule names, on this search only.
    if (row.rule) s.*row.rule = row.value;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(listing(s, t.root()), row.expected);
}

// Under the defaults, .dot and pipe are dropped as hidden and system. A link to a folder counts as
// a folder, links fall under other, and folders lack the archive bit. The fifo only shows up once
// the system rule is ignored.
const attr_row k_attr_rows[] = {
    {"defaults", nullptr, 0, "dir dlink link plain.txt ro.txt"},
    {"directory_set", &c_filesrch2::rule_directory, 1, "dir dlink"},
    {"directory_clear", &c_filesrch2::rule_directory, 2, "link plain.txt ro.txt"},
    {"readonly_set", &c_filesrch2::rule_readonly, 1, "ro.txt"},
    {"readonly_clear", &c_filesrch2::rule_readonly, 2, "dir dlink link plain.txt"},
    {"archive_set", &c_filesrch2::rule_archive, 1, "link plain.txt ro.txt"},
    {"archive_clear", &c_filesrch2::rule_archive, 2, "dir dlink"},
    {"other_set_takes_links", &c_filesrch2::rule_other, 1, "dlink link"},
    {"other_clear", &c_filesrch2::rule_other, 2, "dir plain.txt ro.txt"},
    {"hidden_set", &c_filesrch2::rule_hidden, 1, ".dot"},
    {"hidden_ignored", &c_filesrch2::rule_hidden, 0, ".dot dir dlink link plain.txt ro.txt"},
    {"system_ignored", &c_filesrch2::rule_system, 0, "dir dlink link pipe plain.txt ro.txt"},
    // Normal only stands alone, and every Linux entry has another bit.
    {"normal_set", &c_filesrch2::rule_normal, 1, ""},
    {"normal_clear", &c_filesrch2::rule_normal, 2, "dir dlink link plain.txt ro.txt"},
};

INSTANTIATE_TEST_SUITE_P(rules, attr_test, testing::ValuesIn(k_attr_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The fifo is the only entry here with the system attribute, so it alone passes.
TEST(c_filesrch2, system_rule_set_takes_devices_sockets_and_fifos) {
    temp_dir td;
    tree_builder t(td);
    t.file("a.txt");
    ASSERT_EQ(::mkfifo(t.path("pipe").c_str(), 0644), 0);
    c_filesrch2 s;
    s.rule_system = k_rule_set;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(listing(s, t.root()), "pipe");
}

// With folders excluded, d1 and the empty d1/d2 are left off the listing, yet d1 is still read for
// b.txt.
TEST(c_filesrch2, folders_only_are_listed_yet_files_are_not_and_folders_are_still_entered) {
    temp_dir td;
    tree_builder t(td);
    t.file("a.txt");
    t.file("d1/b.txt");
    t.dir("d1/d2");
    c_filesrch2 s;
    s.recurse_all = 1;
    s.rule_directory = k_rule_clear;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(listing(s, t.root()), "a.txt d1/b.txt");
}

// ---- names

TEST(c_filesrch2, patterns_match_names_with_shift_jis_second_bytes) {
    // Patterns ignore case and split at ';'. *.txt does not match c.txt.bak, and sub is entered
    // though it does not match. Names are matched and listed in Shift-JIS.
    temp_dir td;
    tree_builder t(td);
    t.file("A.TXT");
    t.file("b.jtxt");
    t.file("c.txt.bak");
    t.file("\xE3\x82\xBD.dat"); // "ソ": \x83\x5C in Shift-JIS
    t.file("\xE3\x82\xA2.dat"); // "ア": \x83\x41
    t.file("sub/d.txt");        // "sub" does not match, but is entered
    // *A.dat finds nothing although one name's second byte is 0x41, the code of A, because a trail
    // byte is never matched on its own; ? takes a whole two-byte character.
    const struct {
        const char* patterns;
        const char* expected;
    } cases[] = {
        {"*.txt;*.jtxt", "A.TXT b.jtxt sub/d.txt"},
        {"\x83\x5C*", "\x83\x5C.dat"},
        {"*A.dat", ""},
        {"?.DAT", "\x83\x41.dat \x83\x5C.dat"},
    };
    // Each case uses a fresh search, since the patterns and the tree stay with the object.
    for (const auto& c : cases) {
        c_filesrch2 s;
        s.recurse_all = 1;
        ASSERT_EQ(s.add_pattern(c.patterns), 0);
        ASSERT_EQ(s.commit_patterns(), 0);
        ASSERT_EQ(s.add_start_folder(t.root()), 0);
        ASSERT_EQ(s.run(), 0);
        EXPECT_EQ(listing(s, t.root()), c.expected) << c.patterns;
    }
}

// ---- depth

struct depth_row {
    // all sets recurse_all, and limited sets recurse_limited with depth as its limit; an empty
    // pattern adds no pattern.
    const char* name;
    bool all;
    bool limited;
    int depth;
    const char* pattern;
    const char* expected;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const depth_row& row, std::ostream* os) {
    *os << row.name;
}

class depth_test : public testing::TestWithParam<depth_row> {};

TEST_P(depth_test, enters_folders_down_to_the_limit) {
    const auto& row = GetParam();
    temp_dir td;
    tree_builder t(td);
    t.file("f0.txt");
    t.file("d1/f1.txt");
    t.file("d1/d2/f2.txt");
    t.file("d1/d2/d3/f3.txt");
    c_filesrch2 s;
    s.recurse_all = row.all;
    s.recurse_limited = row.limited;
    s.depth_limit = row.depth;
    // Tests only the first character, so "" skips the pattern list.
    if (*row.pattern) {
        ASSERT_EQ(s.add_pattern(row.pattern), 0);
        ASSERT_EQ(s.commit_patterns(), 0);
    }
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(listing(s, t.root()), row.expected);
}

// Limit 0 lists only the start folder, as with no recursion; each step adds one level, so limit 1
// reaches d1/f1.txt. A negative limit acts as 0. With *.txt, d1 itself is never listed, yet limit
// 1 still enters it; recurse_all with f* enters every folder.
const depth_row k_depth_rows[] = {
    {"no_recursion", false, false, 5, "", "d1 f0.txt"},
    {"limited_0", false, true, 0, "", "d1 f0.txt"},
    {"limited_1", false, true, 1, "", "d1 f0.txt d1/d2 d1/f1.txt"},
    {"limited_2", false, true, 2, "", "d1 f0.txt d1/d2 d1/f1.txt d1/d2/d3 d1/d2/f2.txt"},
    {"all", true, false, 0, "", "d1 f0.txt d1/d2 d1/f1.txt d1/d2/d3 d1/d2/f2.txt d1/d2/d3/f3.txt"},
    {"limited_negative_is_0", false, true, -4, "", "d1 f0.txt"},
    {"unmatched_folder_dropped_at_0", false, true, 0, "*.txt", "f0.txt"},
    {"unmatched_folder_entered_at_1", false, true, 1, "*.txt", "f0.txt d1/f1.txt"},
    {"unmatched_folders_entered_all", true, false, 0, "f*",
     "f0.txt d1/f1.txt d1/d2/f2.txt d1/d2/d3/f3.txt"},
};

INSTANTIATE_TEST_SUITE_P(levels, depth_test, testing::ValuesIn(k_depth_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// Neither the start folder nor d1 matches *.txt, yet both stay in the tree, unmarked, above the
// marked f1.txt, with their type and attributes filled in.
TEST(c_filesrch2, tree_keeps_unmatched_folders_unmarked_with_their_facts) {
    temp_dir td;
    tree_builder t(td);
    t.file("d1/f1.txt", 1234);
    c_filesrch2 s;
    s.recurse_all = 1;
    ASSERT_EQ(s.add_pattern("*.txt"), 0);
    ASSERT_EQ(s.commit_patterns(), 0);
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    const c_pathtree* start = s.tree()->child(0);
    EXPECT_FALSE(start->marked());
    ASSERT_EQ(start->child_count(), 1);
    const c_pathtree* d1 = start->child(0);
    EXPECT_FALSE(d1->marked());
    EXPECT_EQ(d1->entry_type(), k_entry_folder);
    EXPECT_EQ(d1->size(), 0) << "folders have no size in the listing record";
    EXPECT_NE(d1->attributes() & platform::k_attr_directory, 0u);
    ASSERT_EQ(d1->child_count(), 1);
    const c_pathtree* f1 = d1->child(0);
    EXPECT_TRUE(f1->marked());
    EXPECT_EQ(f1->entry_type(), k_entry_file);
    EXPECT_EQ(f1->size(), 1234);
    // name_part is the bare name, and folder_part is the parent's full path without a trailing
    // slash.
    EXPECT_EQ(std::string(f1->name_part()), "f1.txt");
    EXPECT_EQ(std::string(f1->folder_part()), t.path("d1"));
    EXPECT_NE(f1->last_write_time(), nullptr);
}

// ---- listings

TEST(c_filesrch2, last_level_listing_takes_one_level_of_every_start_folder) {
    // depth_limit 2 takes entries up to three levels below each start folder, so s1/d/e/c.txt is
    // found.
    temp_dir td;
    tree_builder t(td);
    t.file("s1/a.txt");
    t.file("s1/d/b.txt");
    t.file("s1/d/e/c.txt");
    t.file("s2/x.txt");
    t.file("s2/y/z.txt");
    c_filesrch2 s;
    s.recurse_limited = 1;
    s.depth_limit = 2;
    ASSERT_EQ(s.add_start_folder(t.path("s1")), 0);
    ASSERT_EQ(s.add_start_folder(t.path("s2")), 0);
    ASSERT_EQ(s.index_start_folders(), 0);
    ASSERT_EQ(s.run(), 0);
    // items is reused, and each call's expectation holds only its own level, so the list functions
    // replace the vector's contents rather than append.
    std::vector<c_pathtree*> items;
    const struct {
        int depth;
        const char* expected;
    } cases[] = {
        {0, ""},
        {1, "s1/a.txt s1/d s2/x.txt s2/y"},
        {2, "s1/d/b.txt s1/d/e s2/y/z.txt"},
        {3, "s1/d/e/c.txt"},
        {4, ""},
    };
    for (const auto& c : cases) {
        // Level d means d steps below each start folder, starting at 1. Level 0, and levels past
        // the deepest entry, give an empty list. Start folders come in the order they were added.
        ASSERT_EQ(list_found_last_level(*s.tree(), c.depth, items), 0);
        EXPECT_EQ(rel_paths(items, t.root()), c.expected) << c.depth;
    }
    // For each start folder, list_found gives a folder's entries, then each subfolder's listing in
    // turn.
    ASSERT_EQ(list_found(*s.tree(), items), 0);
    EXPECT_EQ(rel_paths(items, t.root()),
              "s1/a.txt s1/d s1/d/b.txt s1/d/e s1/d/e/c.txt s2/x.txt s2/y s2/y/z.txt");
}

// ---- dates

struct date_row {
    // One date-window case. mode picks set_within_days, hours, minutes or seconds (1 to 4), or a
    // base-to-end range (0).
    const char* name;
    int mode;         // 1-4; 0 range
    int amount;       // modes 1-4
    int direction;    // modes 1-4
    int range_from_h; // mode 0: base = now + this many hours
    int range_to_h;   //         end  = now + this many hours
    const char* expected;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const date_row& row, std::ostream* os) {
    *os << row.name;
}

class date_test : public testing::TestWithParam<date_row> {};

TEST_P(date_test, window_around_the_base) {
    const auto& row = GetParam();
    temp_dir td;
    tree_builder t(td);
    // now is read once, so every file time and range bound shares it; set_base_now reads the clock
    // again, a moment later.
    const std::int64_t now = now_ns();
    // Hours kept clear of window edges so that a daylight-saving change
    // between then and now cannot move an entry across one.
    const struct {
        const char* name;
        std::int64_t offset;
    } files[] = {{"m10", -10 * k_minute},
                 {"h22", -22 * k_hour},
                 {"h26", -26 * k_hour},
                 {"future", 3 * k_hour}};
    // Access time is now for every file; only the write times differ: 10 minutes back, 22 and 26
    // hours back, and 3 hours ahead.
    for (const auto& f : files) {
        t.file(f.name);
        t.times(f.name, now, now + f.offset);
    }
    c_filesrch2 s;
    s.date_filter = 1;
    // set_base(from, from) takes both the date and the clock from the same time.
    if (row.mode == 0) {
        c_time from, to;
        ASSERT_EQ(from.set_file_time(now + row.range_from_h * k_hour), 0);
        ASSERT_EQ(to.set_file_time(now + row.range_to_h * k_hour), 0);
        ASSERT_EQ(s.set_base(from, from), 0);
        ASSERT_EQ(s.set_end(to, to), 0);
    } else {
        ASSERT_EQ(s.set_base_now(), 0);
        // direction 0 looks back from the base and 1 looks forward.
        if (row.mode == 1) s.set_within_days(row.amount);
        if (row.mode == 2) s.set_within_hours(row.amount);
        if (row.mode == 3) s.set_within_minutes(row.amount);
        if (row.mode == 4) s.set_within_seconds(row.amount);
        s.date_direction = row.direction;
    }
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(listing(s, t.root()), row.expected);
}

// A day back covers m10 and h22 but neither h26 nor the future file, and the amount's sign is
// ignored. 11*60 seconds are 11 minutes, so seconds_past matches minutes_past. A range from -24 to
// 0 hours equals the day case in either order, and -1 to +4 reaches the future file.
const date_row k_date_rows[] = {
    {"day_past", 1, 1, 0, 0, 0, "h22 m10"},
    {"day_past_negative_amount", 1, -1, 0, 0, 0, "h22 m10"},
    {"two_days_past", 1, 2, 0, 0, 0, "h22 h26 m10"},
    {"day_future", 1, 1, 1, 0, 0, "future"},
    {"hours_past", 2, 23, 0, 0, 0, "h22 m10"},
    {"hours_past_short", 2, 21, 0, 0, 0, "m10"},
    {"minutes_past", 3, 11, 0, 0, 0, "m10"},
    {"minutes_too_short", 3, 9, 0, 0, 0, ""},
    {"seconds_past", 4, 11 * 60, 0, 0, 0, "m10"},
    {"range", 0, 0, 0, -24, 0, "h22 m10"},
    {"range_swapped", 0, 0, 0, 0, -24, "h22 m10"},
    {"range_into_future", 0, 0, 0, -1, 4, "future m10"},
};

INSTANTIATE_TEST_SUITE_P(modes, date_test, testing::ValuesIn(k_date_rows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(c_filesrch2, range_direction_follows_base_and_end_and_bounds_are_inclusive) {
    temp_dir td;
    tree_builder t(td);
    // base is cut to a whole second one hour back, which c_time's millisecond field holds exactly;
    // ms_before and ms_after sit 1 ms outside the bounds.
    const std::int64_t base = (now_ns() / 1000000000 - 3600) * 1000000000; // whole second
    t.file("at_lower");
    t.times("at_lower", base, base);
    t.file("ms_before");
    t.times("ms_before", base, base - 1000000);
    t.file("at_upper");
    t.times("at_upper", base, base + k_hour);
    t.file("ms_after");
    t.times("ms_after", base, base + k_hour + 1000000);
    c_time lower, upper;
    ASSERT_EQ(lower.set_file_time(base), 0);
    ASSERT_EQ(upper.set_file_time(base + k_hour), 0);
    // Either order lists the same two files; after run, date_direction is 1 when base was set to
    // the later time.
    for (bool swapped : {false, true}) {
        c_filesrch2 s;
        s.date_filter = 1;
        ASSERT_EQ(s.set_base(swapped ? upper : lower, swapped ? upper : lower), 0);
        ASSERT_EQ(s.set_end(swapped ? lower : upper, swapped ? lower : upper), 0);
        ASSERT_EQ(s.add_start_folder(t.root()), 0);
        ASSERT_EQ(s.run(), 0);
        EXPECT_EQ(s.date_direction, swapped ? 1 : 0);
        EXPECT_EQ(listing(s, t.root()), "at_lower at_upper") << swapped;
    }
}

TEST(c_filesrch2, an_entry_at_the_base_passes_in_either_direction_even_with_amount_0) {
    temp_dir td;
    tree_builder t(td);
    const std::int64_t base = (now_ns() / 1000000000 - 600) * 1000000000;
    t.file("at_base");
    t.times("at_base", base, base);
    t.file("ms_later");
    t.times("ms_later", base, base + 1000000);
    c_time when;
    ASSERT_EQ(when.set_file_time(base), 0);
    // With an amount of 0, the window is the base instant alone: at_base passes in both
    // directions, while ms_later, 1 ms on, fails even when looking forward.
    for (int direction : {0, 1}) {
        c_filesrch2 s;
        s.date_filter = 1;
        ASSERT_EQ(s.set_base(when, when), 0);
        s.set_within_seconds(0);
        s.date_direction = direction;
        ASSERT_EQ(s.add_start_folder(t.root()), 0);
        ASSERT_EQ(s.run(), 0);
        EXPECT_EQ(listing(s, t.root()), "at_base") << direction;
    }
}

// Year, month and day come from date, and hour through millisecond come from clock, so date's hour
// 23 is dropped. hour12 follows the combined hour, 5.
TEST(c_filesrch2, base_takes_the_date_of_one_time_and_the_clock_of_the_other) {
    temp_dir td;
    tree_builder t(td);
    t.file("a");
    c_time date, clock;
    date.year = 2021, date.month = 3, date.day = 4, date.hour = 23;
    clock.year = 1999, clock.month = 12, clock.day = 31, clock.hour = 5, clock.minute = 6;
    clock.second = 7, clock.millisecond = 8;
    c_filesrch2 s;
    ASSERT_EQ(s.set_base(date, clock), 0);
    const c_time* b = s.base_time();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->year, 2021);
    EXPECT_EQ(b->month, 3);
    EXPECT_EQ(b->day, 4);
    EXPECT_EQ(b->hour, 5);
    EXPECT_EQ(b->minute, 6);
    EXPECT_EQ(b->second, 7);
    EXPECT_EQ(b->millisecond, 8);
    EXPECT_EQ(b->hour12, 5);
}

// Each case is a date setup that run() rejects with -3: equal bounds, a range lacking its end or
// its base, a day window without a base, and mode 7.
TEST(c_filesrch2, unusable_date_criteria_fail_before_scanning) {
    temp_dir td;
    tree_builder t(td);
    t.file("a");
    c_time when;
    ASSERT_EQ(when.set_now(), 0);
    const struct {
        const char* name;
        bool base;
        bool end;
        int mode;
    } cases[] = {
        {"equal_range", true, true, 0},         {"range_without_end", true, false, 0},
        {"range_without_base", false, true, 0}, {"days_without_base", false, false, 1},
        {"unknown_mode", true, false, 7},
    };
    for (const auto& c : cases) {
        c_filesrch2 s;
        s.date_filter = 1;
        if (c.base) {
            ASSERT_EQ(s.set_base(when, when), 0);
        }
        if (c.end) {
            ASSERT_EQ(s.set_end(when, when), 0);
        }
        s.date_mode = c.mode;
        ASSERT_EQ(s.add_start_folder(t.root()), 0);
        EXPECT_EQ(s.run(), -3) << c.name;
        // The start folder holds no stored children, so the rejection happens before any folder is
        // read.
        EXPECT_EQ(s.tree()->child(0)->stored_child_count(), 0) << c.name << ": nothing scanned";
    }
}

// The file was read 10 minutes ago and written 5 days ago, so against a one-hour window from now
// only the access time passes.
TEST(c_filesrch2, time_kind_selects_write_access_or_creation) {
    temp_dir td;
    tree_builder t(td);
    const std::int64_t now = now_ns();
    t.file("old_written_recently_read");
    t.times("old_written_recently_read", now - 10 * k_minute, now - 5 * 24 * k_hour);
    platform::file_facts facts;
    ASSERT_EQ(platform::query_facts(t.path("old_written_recently_read").c_str(), facts), 0);
    const struct {
        int kind;
        bool listed;
    } cases[] = {
        {k_time_write, false},
        {k_time_access, true},
        // Birth time is now where the file system keeps one; else the write time stands in.
        {k_time_creation, facts.has_birth_time},
    };
    for (const auto& c : cases) {
        c_filesrch2 s;
        s.date_filter = 1;
        s.time_kind = c.kind;
        ASSERT_EQ(s.set_base_now(), 0);
        s.set_within_hours(1);
        ASSERT_EQ(s.add_start_folder(t.root()), 0);
        ASSERT_EQ(s.run(), 0);
        EXPECT_EQ(listing(s, t.root()), c.listed ? "old_written_recently_read" : "") << c.kind;
    }
}

// Calendar values, not elapsed time: across the spring change in Berlin,
// 22.5 elapsed hours are 23.5 hours on the wall clock.
TEST(c_filesrch2, distance_is_measured_on_the_local_calendar) {
    // Skips when the zone file is absent, since the clock change the test relies on comes from it.
    if (!fs::exists("/usr/share/zoneinfo/Europe/Berlin")) GTEST_SKIP() << "no tzdata";
    // TZ is saved, then restored or unset again afterwards, so later tests keep the process's
    // usual zone; tzset makes local-time conversion see each change.
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "Europe/Berlin", 1);
    ::tzset();
    temp_dir td;
    tree_builder t(td);
    // 2024-03-30 12:30 CET (UTC+1) and 2024-03-31 12:00 CEST (UTC+2).
    const std::int64_t file_time = 1711798200LL * 1000000000;
    const std::int64_t base_time = 1711879200LL * 1000000000;
    t.file("a");
    t.times("a", file_time, file_time);
    c_time base;
    ASSERT_EQ(base.set_file_time(base_time), 0);
    // Hour 12 shows that set_file_time converted to the Berlin local time set above, not to UTC.
    ASSERT_EQ(base.hour, 12);
    std::string results;
    // 81000 s lie between the two instants, yet their local clock readings are 23.5 hours apart,
    // so a 23-hour window misses the file and a 24-hour one takes it.
    for (int hours : {23, 24}) {
        c_filesrch2 s;
        s.date_filter = 1;
        ASSERT_EQ(s.set_base(base, base), 0);
        s.set_within_hours(hours);
        ASSERT_EQ(s.add_start_folder(t.root()), 0);
        ASSERT_EQ(s.run(), 0);
        results += std::to_string(hours) + ":" + listing(s, t.root()) + " ";
    }
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
    EXPECT_EQ(results, "23: 24:a ");
}

// ---- sizes

struct size_row {
    const char* name;
    // mode is one of k_size_min_only, k_size_max_only or k_size_both; a bound the mode does not
    // use is left at 0.
    int mode;
    std::int64_t min, max;
    const char* expected;
};

// Failures name the row instead of dumping its bytes.
void PrintTo(const size_row& row, std::ostream* os) {
    *os << row.name;
}

class size_test : public testing::TestWithParam<size_row> {};

constexpr std::int64_t k_gib = 1024LL * 1024 * 1024;

TEST_P(size_test, window_with_full_64_bit_sizes) {
    const auto& row = GetParam();
    temp_dir td;
    tree_builder t(td);
    t.file("empty");
    t.file("small", 100);
    t.file("mid", 20000);
    t.dir("dir");
    t.file("big");
    std::error_code ec;
    fs::resize_file(t.path("big"), 5 * k_gib, ec); // sparse: no blocks written
    // A file system that refuses the size skips the test rather than failing it.
    if (ec) GTEST_SKIP() << "no sparse 5 GiB file here: " << ec.message();
    c_filesrch2 s;
    s.size_filter = 1;
    s.size_mode = row.mode;
    s.size_min = row.min;
    s.size_max = row.max;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    EXPECT_EQ(listing(s, t.root()), row.expected);
}

// Folders count as size 0, so dir passes a min of 0 and a max of 0. The range 101 to 19999 drops
// the files of 100 and 20000 bytes, showing both ends are inclusive.
const size_row k_size_rows[] = {
    {"min_0_takes_all", k_size_min_only, 0, 0, "big dir empty mid small"},
    {"max_0_takes_empty_and_folders", k_size_max_only, 0, 0, "dir empty"},
    {"both_bounds_inclusive", k_size_both, 100, 20000, "mid small"},
    {"both_excludes_outside", k_size_both, 101, 19999, ""},
    {"above_4_gib", k_size_min_only, 4 * k_gib + 1, 0, "big"},
    // The low 32 bits of 5 GiB read 1 GiB: a 32-bit compare would let it in.
    {"below_2_gib", k_size_max_only, 0, 2 * k_gib, "dir empty mid small"},
    {"exactly_5_gib", k_size_both, 5 * k_gib, 5 * k_gib, "big"},
};

INSTANTIATE_TEST_SUITE_P(windows, size_test, testing::ValuesIn(k_size_rows),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored size keeps all 64 bits: 5 GiB + 7 comes back exact.
TEST(c_filesrch2, big_file_keeps_its_size_in_the_tree) {
    temp_dir td;
    tree_builder t(td);
    t.file("big");
    std::error_code ec;
    fs::resize_file(t.path("big"), 5 * k_gib + 7, ec);
    if (ec) GTEST_SKIP() << ec.message();
    c_filesrch2 s;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    ASSERT_EQ(s.tree()->child(0)->child_count(), 1);
    EXPECT_EQ(s.tree()->child(0)->child(0)->size(), 5 * k_gib + 7);
}

// ---- links, unreadable folders

TEST(c_filesrch2, linked_folders_are_listed_but_never_entered) {
    // a/up points back to the root, loop to the start folder itself, and self to itself.
    // recurse_all does not follow any of them, so the walk ends.
    temp_dir td;
    tree_builder t(td);
    t.file("a/f.txt");
    t.link("a/up", "..");
    t.link("loop", ".");
    t.link("self", "self"); // resolves to nothing: listed as a bare link
    c_filesrch2 s;
    s.recurse_all = 1;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    // Only the real folder a is entered; the links are listed among the start folder's three
    // entries in name order.
    EXPECT_EQ(listing(s, t.root()), "a loop self a/f.txt a/up");
    const c_pathtree* start = s.tree()->child(0);
    ASSERT_EQ(start->child_count(), 3);
    // child(1) is loop in that name order. As a link to a folder, it is typed a folder, carries
    // the link attribute, and has no stored children.
    const c_pathtree* loop = start->child(1);
    EXPECT_EQ(loop->entry_type(), k_entry_folder);
    EXPECT_NE(loop->attributes() & platform::k_attr_link, 0u);
    EXPECT_EQ(loop->stored_child_count(), 0);
}

// Shared with the on_folder callback: the folder to delete and how many folders were reported.
struct vanish_context {
    std::string target;
    int calls = 0;
};

// Runs for each folder reported. On reaching the target it deletes it, so the read that follows
// finds it gone.
void remove_when_reached(void* context, const char* path) {
    auto* c = static_cast<vanish_context*>(context);
    ++c->calls;
    if (c->target == path) fs::remove_all(c->target);
}

TEST(c_filesrch2, a_folder_that_cannot_be_read_is_skipped_and_reported) {
    temp_dir td;
    tree_builder t(td);
    t.file("a/x.txt");
    t.file("gone/y.txt");
    t.file("z/w.txt");
    vanish_context ctx{t.path("gone")};
    c_filesrch2 s;
    s.recurse_all = 1;
    s.on_folder = &remove_when_reached;
    s.on_folder_context = &ctx;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    // gone is still listed, since it existed when the root was read, but y.txt is not; the four
    // calls cover the root, a, gone and z.
    EXPECT_EQ(listing(s, t.root()), "a gone z a/x.txt z/w.txt");
    EXPECT_EQ(ctx.calls, 4);
    ASSERT_EQ(s.skipped_folders().size(), 1u);
    // skipped_folders keeps the path and the errno of the failed read.
    EXPECT_EQ(s.skipped_folders()[0].path, t.path("gone"));
    EXPECT_EQ(s.skipped_folders()[0].error, ENOENT);
}

TEST(c_filesrch2, a_folder_without_read_permission_is_skipped) {
    temp_dir td;
    tree_builder t(td);
    t.file("locked/secret.txt");
    t.file("open/x.txt");
    // Clearing every permission bit makes locked unreadable unless the user bypasses permission
    // checks; then opendir succeeds and the test skips.
    fs::permissions(t.path("locked"), fs::perms::none);
    if (DIR* d = ::opendir(t.path("locked").c_str())) {
        ::closedir(d);
        GTEST_SKIP() << "this user reads folders regardless of permissions";
    }
    c_filesrch2 s;
    s.recurse_all = 1;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.run(), 0);
    // locked is listed from the root's read, but its file is not, and the failure is recorded as
    // EACCES.
    EXPECT_EQ(listing(s, t.root()), "locked open open/x.txt");
    ASSERT_EQ(s.skipped_folders().size(), 1u);
    EXPECT_EQ(s.skipped_folders()[0].error, EACCES);
}

// ---- on the worker: progress and cancel

struct stop_context {
    // m guards every field: the callbacks run on the worker, the checks on the test thread. bar
    // and bar_at_second_start serve only the progress test.
    std::mutex m;
    std::condition_variable cv;
    int calls = 0;
    bool reached = false;
    bool resume = false;
    int bar_at_second_start = -1;
    c_progress_bar* bar = nullptr;
    std::vector<std::string> folders;
};

// Holds the worker at the second folder until the test has cancelled.
void hold_at_second_folder(void* context, const char* path) {
    auto* c = static_cast<stop_context*>(context);
    std::unique_lock lock(c->m);
    c->folders.emplace_back(path);
    // Only the second call blocks: it flags reached, wakes the test, then waits for resume, with
    // the lock released while it waits.
    if (++c->calls != 2) return;
    c->reached = true;
    c->cv.notify_all();
    c->cv.wait(lock, [c] { return c->resume; });
}

TEST(c_filesrch2, cancel_from_another_thread_stops_within_one_entry_and_keeps_the_partial_tree) {
    temp_dir td;
    tree_builder t(td);
    for (const char* d : {"d1", "d2", "d3"})
        for (const char* f : {"a", "b", "c"})
            t.file(std::string(d) + "/" + f);
    t.file("top.txt");
    stop_context ctx;
    c_progress_bar bar;
    // Starting at 77 shows the run resets the bar, which ends at 0.
    bar.set_position(77);
    c_filesrch2 s;
    s.recurse_all = 1;
    s.progress_bar = &bar;
    s.on_folder = &hold_at_second_folder;
    s.on_folder_context = &ctx;
    ASSERT_EQ(s.add_start_folder(t.root()), 0);
    ASSERT_EQ(s.index_start_folders(), 0);

    c_thread worker;
    ASSERT_EQ(worker.set_job(k_job_file_search, &s), 0);
    ASSERT_EQ(worker.resume(), 0);
    {
        std::unique_lock lock(ctx.m);
        // Waits until the worker is parked inside the second folder's callback, so the stop
        // request lands in the middle of the walk.
        ctx.cv.wait(lock, [&ctx] { return ctx.reached; });
    }
    EXPECT_TRUE(worker.is_running());
    // The stop is requested before resume is set, so the worker sees it as soon as the callback
    // returns.
    worker.request_stop();
    {
        std::lock_guard lock(ctx.m);
        ctx.resume = true;
        ctx.cv.notify_all();
    }
    // wait_for blocks until the job has ended; only then is release_job expected to return 0.
    worker.wait_for();
    EXPECT_FALSE(worker.is_running());
    EXPECT_EQ(worker.release_job(), 0);

    // result 1 marks a cancelled run; the tree keeps what was built before the stop.
    EXPECT_EQ(s.result(), 1);
    EXPECT_EQ(bar.position(), 0);
    EXPECT_EQ(ctx.folders, (std::vector<std::string>{t.root(), t.path("d1")}));
    // The start folder was listed whole; d1 stopped before its first entry;
    // d2 and d3 were never entered.
    EXPECT_EQ(listing(s, t.root()), "d1 d2 d3 top.txt");
}

// Records every folder reported and, on the second, the bar position at that moment.
void note_bar(void* context, const char* path) {
    auto* c = static_cast<stop_context*>(context);
    std::lock_guard lock(c->m);
    c->folders.emplace_back(path);
    if (c->folders.size() == 2) c->bar_at_second_start = c->bar->position();
}

TEST(c_filesrch2, runs_as_worker_job_with_progress_per_start_folder) {
    temp_dir td;
    tree_builder t(td);
    t.file("s1/a");
    t.file("s2/b");
    t.file("s3/c");
    t.file("s4/d");
    stop_context ctx;
    c_progress_bar bar;
    ctx.bar = &bar;
    c_filesrch2 s;
    s.progress_bar = &bar;
    s.on_folder = &note_bar;
    s.on_folder_context = &ctx;
    for (const char* d : {"s1", "s2", "s3", "s4"})
        ASSERT_EQ(s.add_start_folder(t.path(d)), 0);
    ASSERT_EQ(s.index_start_folders(), 0);
    c_thread worker;
    ASSERT_EQ(worker.set_job(k_job_file_search, &s), 0);
    ASSERT_EQ(worker.resume(), 0);
    // Spins, yielding each turn, until the worker has ended.
    while (worker.is_running())
        std::this_thread::yield();
    EXPECT_EQ(worker.release_job(), 0);
    EXPECT_EQ(s.result(), 0);
    // The second start folder begins with one of the four done, which reads 25; after the run the
    // bar is back at 0.
    EXPECT_EQ(ctx.bar_at_second_start, 25);
    EXPECT_EQ(bar.position(), 0);
    EXPECT_EQ(listing(s, t.root()), "s1/a s2/b s3/c s4/d");
}

} // namespace
