/*
 * Carries out the file search. The caller adds start folders and patterns and sets the date
 * criteria; then run prepares a walk record once and scans each start folder. scan_folder lists a
 * folder and tests each entry against the attribute rules, the joined patterns, the date window
 * and the size window. It keeps the entries that pass, plus the folders needed for descent, adds
 * them in name order as marked or unmarked child nodes, and recurses into unlinked child folders.
 * The cancel flag is tested between start folders, entries and sub-folders; the listing helpers at
 * the end read the marks back out of the finished tree.
 */
#include "filesearch/c_filesrch2.h"

#include "filesearch/wildcard.h"
#include "foundation/file_utils.h"
#include "platform/fs.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

// Any attribute bit outside this mask counts as set for rule_other.
constexpr std::uint32_t k_known_bits = 0xB7; // read-only, hidden, system, folder, archive, normal

// k_rule_ignore, or any other value, lets the entry pass whatever the bit.
bool rule_holds(std::uint8_t rule, bool bit_set) {
    if (rule == k_rule_set) return bit_set;
    if (rule == k_rule_clear) return !bit_set;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    // Shifts the year so that it starts in March and the leap day falls at its end; for example
    // 2000-03-01 gives era 5, yoe 0, doy 0, and 5 * 146097 - 719468 = 11017 days.
    y -= m <= 2;
    // For negative years the subtraction makes the division round down, so every era spans 400
    // whole years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// A local calendar time as milliseconds on a uniform scale, so that two
// calendar values compare and subtract as the clock on the wall shows them.
std::int64_t wall_ms(int year, int month, int day, int hour, int minute, int second, int ms) {
    const std::int64_t days =
        days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // No zone or daylight-saving shift is applied, so the result is a scale for ordering and
    // distances, not an instant.
    return ((days * 24 + hour) * 60 + minute) * 60000 + static_cast<std::int64_t>(second) * 1000 +
           ms;
}

std::int64_t wall_ms(const c_time& t) {
    return wall_ms(t.year, t.month, t.day, t.hour, t.minute, t.second, t.millisecond);
}

// The file time in local wall-clock milliseconds; false when it cannot be
// converted.
bool local_wall_ms(std::int64_t file_time, std::int64_t& out) {
    t_systemtime local;
    // A nonzero result means the conversion failed; the entry then fails the date test in
    // date_passes.
    if (to_local_time(&file_time, &local) != 0) return false;
    out = wall_ms(local.year, local.month, local.day, local.hour, local.minute, local.second,
                  local.milliseconds);
    return true;
}

// Copies the calendar date of one time and the time of day of another.
c_time combine(const c_time& date, const c_time& time) {
    c_time t;
    t.year = date.year;
    t.month = date.month;
    t.weekday = date.weekday;
    t.day = date.day;
    t.hour = time.hour;
    t.minute = time.minute;
    t.second = time.second;
    t.millisecond = time.millisecond;
    t.recompute();
    return t;
}

bool is_dot_name(const std::string& n) {
    return n == "." || n == "..";
}

} // namespace

// What run prepares once for the whole walk.
struct c_filesrch2::walk {
    bool descend_all = false;
    bool descend_limited = false;
    bool test_names = false;
    bool test_dates = false;
    bool test_sizes = false;
    // base_ms is the base on the wall_ms scale; lower_ms and upper_ms hold the range ends in
    // order, whichever of base and end is later.
    std::int64_t base_ms = 0;
    std::int64_t lower_ms = 0; // mode 0
    std::int64_t upper_ms = 0;
    // unit_ms is one day, hour, minute or second in milliseconds; amount is the absolute
    // date_amount.
    std::int64_t unit_ms = 0; // modes 1-4
    std::int64_t amount = 0;
};

// ---- start folders and patterns

int c_filesrch2::add_start_folder(std::string_view path) {
    if (path.empty()) return -1;
    // Removing trailing slashes makes "/a/b/" and "/a/b" the same path; stopping at length 1 keeps
    // "/".
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    std::string p(path);
    const int type = c_path4::entry_type_of(p.c_str());
    if (type != k_entry_folder && type != k_entry_drive_root) return -2;
    if (!tree_) {
        // The root is made lazily on the first start folder, and again after detach_tree has
        // handed the old one over.
        tree_.reset(new (std::nothrow) c_pathtree);
        if (!tree_) return -3;
    }
    std::unique_ptr<c_pathtree> node = tree_->new_child();
    if (!node || node->set_full_path(p) != 0 || node->split() != 0) return -4;
    node->set_entry_type(static_cast<std::uint8_t>(type));
    node->read_facts(); // shown with the folder when it is listed; not needed for the walk
    if (tree_->add_child(std::move(node)) != 0) return -5;
    return 0;
}

int c_filesrch2::index_start_folders() {
    // run rebuilds this index itself, so calling this is only needed to read the start folders
    // before a run.
    if (!tree_) return -1;
    return tree_->rebuild_index();
}

int c_filesrch2::add_pattern(std::string_view text) {
    if (text.empty()) return -1;
    try {
        // The optional tells "never added" (-1 in commit_patterns) apart from "emptied by
        // clear_patterns" (-2).
        if (!pattern_list_) pattern_list_.emplace();
        pattern_list_->emplace_back(text);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

int c_filesrch2::commit_patterns() {
    if (!pattern_list_) return -1;
    if (pattern_list_->empty()) return -2;
    std::string joined;
    try {
        for (const auto& p : *pattern_list_) {
            if (!joined.empty()) joined += ';';
            joined += p;
        }
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // The joined text and the count change only after a whole join succeeds, so a failure keeps
    // the previous commit.
    patterns_joined_ = std::move(joined);
    pattern_count_ = static_cast<std::int32_t>(pattern_list_->size());
    return 0;
}

void c_filesrch2::clear_patterns() {
    if (pattern_list_) pattern_list_->clear();
    patterns_joined_.clear();
    pattern_count_ = 0;
}

// ---- dates

int c_filesrch2::set_base_now() {
    std::unique_ptr<c_time> t(new (std::nothrow) c_time);
    if (!t) return -2;
    // On a clock failure base_time_ keeps its old value.
    if (t->set_now() != 0) return -3;
    base_time_ = std::move(t);
    return 0;
}

int c_filesrch2::set_base(const c_time& date, const c_time& time) {
    std::unique_ptr<c_time> t(new (std::nothrow) c_time(combine(date, time)));
    if (!t) return -2;
    base_time_ = std::move(t);
    return 0;
}

int c_filesrch2::set_end(const c_time& date, const c_time& time) {
    std::unique_ptr<c_time> t(new (std::nothrow) c_time(combine(date, time)));
    if (!t) return -2;
    end_time_ = std::move(t);
    date_mode = k_date_range;
    return 0;
}

void c_filesrch2::set_within_days(std::int32_t n) {
    // The within setters leave base and end untouched; run only requires that a base exists.
    date_amount = n;
    date_mode = k_date_days;
}
void c_filesrch2::set_within_hours(std::int32_t n) {
    date_amount = n;
    date_mode = k_date_hours;
}
void c_filesrch2::set_within_minutes(std::int32_t n) {
    date_amount = n;
    date_mode = k_date_minutes;
}
void c_filesrch2::set_within_seconds(std::int32_t n) {
    date_amount = n;
    date_mode = k_date_seconds;
}

bool c_filesrch2::date_passes(const walk& w, std::int64_t file_time) const {
    std::int64_t t = 0;
    if (!local_wall_ms(file_time, t)) return false;
    // Range mode includes both ends.
    if (date_mode == k_date_range) return w.lower_ms <= t && t <= w.upper_ms;
    // A time equal to the base passes in either direction.
    if (t == w.base_ms) return true;
    if (t > w.base_ms ? date_direction == 0 : date_direction == 1) return false;
    // Example: within 2 days in the past, with a base of day 5 at 10:00 and a file written on day
    // 4 at 08:00, the gap is 26 hours, distance 26 / 24 ≈ 1.08, and 2 ≥ 1.08 passes; any time
    // after the base fails.
    const double distance = static_cast<double>(t > w.base_ms ? t - w.base_ms : w.base_ms - t) /
                            static_cast<double>(w.unit_ms);
    return static_cast<double>(w.amount) >= distance;
}

// ---- the walk

void c_filesrch2::set_progress(int position) {
    if (progress_bar) progress_bar->set_position(position);
}

int c_filesrch2::run() {
    // The lambda's value goes to result_, so every early return is also kept for result().
    result_ = [this] {
        if (!tree_) return -1;
        // Rebuilding here keeps the index valid whether or not index_start_folders was called.
        if (tree_->rebuild_index() != 0 || tree_->child_count() == 0) return -2;

        walk w;
        w.descend_all = recurse_all != 0;
        w.descend_limited = recurse_limited != 0;
        w.test_names = !patterns_joined_.empty();
        w.test_sizes = size_filter != 0;
        w.test_dates = date_filter != 0;
        if (w.test_dates) {
            if (!base_time_) return -3;
            w.base_ms = wall_ms(*base_time_);
            if (date_mode == k_date_range) {
                if (!end_time_) return -3;
                const std::int64_t end = wall_ms(*end_time_);
                if (end == w.base_ms) return -3;
                // In range mode the direction is derived: 1 when the base lies after the end.
                date_direction = w.base_ms > end ? 1 : 0;
                w.lower_ms = std::min(w.base_ms, end);
                w.upper_ms = std::max(w.base_ms, end);
            } else {
                // Indexed by date_mode - k_date_days only after the range check below, so modes 1
                // to 4 map to day, hour, minute and second.
                static constexpr std::int64_t k_units[] = {86400000, 3600000, 60000, 1000};
                if (date_mode < k_date_days || date_mode > k_date_seconds) return -3;
                w.unit_ms = k_units[date_mode - k_date_days];
                // Widening before abs lets the smallest int32 also yield its positive value.
                w.amount = std::abs(static_cast<std::int64_t>(date_amount));
            }
        }

        skipped_.clear();
        set_progress(0);
        const std::int32_t n = tree_->child_count();
        for (std::int32_t i = 0; i < n; ++i) {
            // Example: with 4 start folders the bar shows 0, 25, 50 and 75 before each one.
            set_progress(progress_percent(i, n));
            if (cancelled()) break;
            // A failed start folder does not stop the others.
            scan_folder(w, *tree_->child(i), depth_limit);
        }
        set_progress(0);
        // A cancel raised during the last folder still gives 1, although the loop ran to its end.
        return cancelled() ? 1 : 0;
    }();
    return result_;
}

int c_filesrch2::scan_folder(walk& w, c_pathtree& node, std::int32_t depth) {
    const char* folder = node.full_path();
    if (on_folder) on_folder(on_folder_context, folder);

    // depth counts the levels left: with recurse_limited and depth_limit 2, the start folder (2),
    // its sub-folders (1) and theirs (0) are listed, and nothing below.
    const bool descend = w.descend_all || (w.descend_limited && depth > 0);

    // The entries to keep, with the result of their tests. They are added in
    // name order: the system's listing order is arbitrary, and a stable order
    // makes lists and reports repeatable.
    struct kept {
        platform::dir_entry entry;
        bool matched;
    };
    std::vector<kept> found;
    {
        platform::dir_reader reader;
        int err = 0;
        // An unreadable folder is recorded and treated as empty; returning 0 lets the caller go on
        // with its siblings.
        if (reader.open(folder, &err) != 0) {
            try {
                skipped_.push_back({folder, err});
            } catch (const std::bad_alloc&) {
                // Only the report of the skip is lost.
            }
            // Every return path rebuilds the node's index, so the children added so far stay
            // reachable.
            node.rebuild_index();
            return 0;
        }
        platform::dir_entry e;
        // If a cancel arrives midway, the entries read so far are still added to the tree.
        while (!cancelled() && reader.next(e)) {
            if (!e.facts_ok || is_dot_name(e.name)) continue; // vanished meanwhile
            const std::uint32_t a = e.facts.attributes;
            const bool is_folder = (a & platform::k_attr_directory) != 0;
            if (is_folder) e.facts.size = 0; // the listing record of a folder has no size

            // All seven rules must hold; rule_other sees any bit outside k_known_bits.
            bool passed = rule_holds(rule_archive, a & platform::k_attr_archive) &&
                          rule_holds(rule_normal, a & platform::k_attr_normal) &&
                          rule_holds(rule_readonly, a & platform::k_attr_readonly) &&
                          rule_holds(rule_directory, is_folder) &&
                          rule_holds(rule_hidden, a & platform::k_attr_hidden) &&
                          rule_holds(rule_system, a & platform::k_attr_system) &&
                          rule_holds(rule_other, (a & ~k_known_bits) != 0);
            if (passed && w.test_names) passed = wildcard_match_list(patterns_joined_, e.name);
            // A linked folder is listed like a folder but never entered: that
            // keeps the walk inside the tree and out of link loops.
            const bool keep_for_descent = is_folder && descend && (a & platform::k_attr_link) == 0;
            if (passed && w.test_dates) {
                // Any time_kind other than creation or access selects the write time.
                const std::int64_t t = time_kind == k_time_creation ? e.facts.creation_time
                                       : time_kind == k_time_access ? e.facts.access_time
                                                                    : e.facts.write_time;
                passed = date_passes(w, t);
            }
            if (passed && w.test_sizes) {
                const std::int64_t size = e.facts.size;
                // Example: with k_size_min_only and size_min 100, a 50-byte file fails and a 10 GB
                // file passes, since no upper bound is tested.
                if ((size_mode == k_size_both || size_mode == k_size_min_only) && size < size_min)
                    passed = false;
                if ((size_mode == k_size_both || size_mode == k_size_max_only) && size > size_max)
                    passed = false;
            }
            // An entry that failed is still kept, unmarked, when it is a folder to descend into,
            // so deeper matches have a parent node.
            if (!passed && !keep_for_descent) continue;
            try {
                found.push_back({std::move(e), passed});
            } catch (const std::bad_alloc&) {
                node.rebuild_index();
                return -2;
            }
        }
    }

    // Names compare byte by byte, so upper-case letters sort before lower-case ones.
    std::sort(found.begin(), found.end(),
              [](const kept& x, const kept& y) { return x.entry.name < y.entry.name; });
    for (auto& k : found) {
        std::unique_ptr<c_pathtree> child = node.new_child();
        if (!child) {
            node.rebuild_index();
            return -1;
        }
        if (child->join(folder, k.entry.name.c_str()) != 0 || child->split() != 0) {
            node.rebuild_index();
            return -2;
        }
        // -2 is treated as running out of memory and aborts; any other nonzero value is handled
        // below as a time the calendar cannot hold.
        const int facts = child->set_facts(k.entry.facts);
        if (facts == -2) {
            node.rebuild_index();
            return -2;
        }
        if (facts != 0) {
            // A time beyond the calendar: keep the entry without its times.
            child->clear_times();
            child->set_size(k.entry.facts.size);
            child->set_attributes(k.entry.facts.attributes);
        }
        const bool is_folder = (k.entry.facts.attributes & platform::k_attr_directory) != 0;
        child->set_entry_type(is_folder ? k_entry_folder : k_entry_file);
        // Only entries that passed every test are marked; folders kept for descent stay unmarked.
        child->set_marked(k.matched);
        if (node.add_child(std::move(child)) != 0) {
            node.rebuild_index();
            return -1;
        }
    }
    found.clear();
    // Releasing the buffer before recursing means only the levels still being added hold listing
    // memory.
    found.shrink_to_fit(); // keep deep walks from holding every level's listing
    if (node.rebuild_index() != 0) return -2;

    if (!descend) return 0;
    int result = 0;
    const std::int32_t n = node.child_count();
    for (std::int32_t i = 0; i < n && !cancelled(); ++i) {
        c_pathtree* c = node.child(i);
        // Links are skipped here as well, matching keep_for_descent, so a linked folder that
        // passed its tests is listed but never entered.
        if (c->entry_type() != k_entry_folder || (c->attributes() & platform::k_attr_link))
            continue;
        const int r = scan_folder(w, *c, depth - 1);
        // A failure below is remembered while the remaining siblings are still scanned; the last
        // negative code wins.
        if (r < 0) result = r;
    }
    return result;
}

int c_filesrch2::detach_tree(std::unique_ptr<c_pathtree>& out) {
    if (!tree_) return -1;
    // tree_ is null afterwards, so run returns -1 until add_start_folder makes a new root.
    out = std::move(tree_);
    return 0;
}

// ---- listings

namespace {

// The marked children of a folder come before the contents of any of its sub-folders; recursion
// only enters nodes that have children.
void collect_found(const c_pathtree& folder, std::vector<c_pathtree*>& out) {
    const std::int32_t n = folder.child_count();
    for (std::int32_t i = 0; i < n; ++i)
        if (folder.child(i)->marked()) out.push_back(folder.child(i));
    for (std::int32_t i = 0; i < n; ++i)
        if (folder.child(i)->child_count() > 0) collect_found(*folder.child(i), out);
}

// counter is the number of levels still to go down; at 0 the marked children of the current folder
// are taken.
void collect_last_level(const c_pathtree& folder, std::int32_t counter,
                        std::vector<c_pathtree*>& out) {
    const std::int32_t n = folder.child_count();
    for (std::int32_t i = 0; i < n; ++i) {
        c_pathtree* c = folder.child(i);
        if (counter == 0) {
            if (c->marked()) out.push_back(c);
        } else if (c->child_count() > 0) {
            collect_last_level(*c, counter - 1, out);
        }
    }
}

} // namespace

int list_found(const c_pathtree& root, std::vector<c_pathtree*>& out) {
    out.clear();
    try {
        // The root is not listed itself; each start folder is collected in turn, and a push_back
        // that runs out of memory ends in the handler below.
        for (std::int32_t i = 0; i < root.child_count(); ++i)
            collect_found(*root.child(i), out);
    } catch (const std::bad_alloc&) {
        out.clear();
        return -2;
    }
    return 0;
}

int list_found_last_level(const c_pathtree& root, std::int32_t depth,
                          std::vector<c_pathtree*>& out) {
    out.clear();
    // A negative depth yields an empty list without walking the tree.
    if (depth < 0) return 0;
    try {
        collect_last_level(root, depth, out);
    } catch (const std::bad_alloc&) {
        out.clear();
        return -2;
    }
    return 0;
}
