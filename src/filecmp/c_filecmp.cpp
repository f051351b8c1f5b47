/*
 * Implements the compare job, from copying the inputs through pairing and grouping to the result
 * tree. setup copies the existing files under source and target into two owned list trees and, in
 * the text modes, builds a separator set and its table; run, which setup must precede each time,
 * dispatches to run_pairwise or run_folders. run_pairwise tries each source against each unmarked
 * target and writes report lines. Matched sources get pointer children for their partners, and
 * build_groups then lists those sources under the result root. run_folders pairs the entries of
 * two sets by case-folded name and compares equal-sized pairs byte for byte.
 */
#include "filecmp/c_filecmp.h"

#include "foundation/file_utils.h"
#include "platform/fs.h"
#include "textcode/sjis_bytes.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <new>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// "×" in Shift-JIS: the mark of a target that is not similar.
constexpr std::string_view k_cross = "\x81\x7E";

// Only A to Z are lowered; every other byte, including bytes of Shift-JIS characters, comes back
// unchanged.
char fold_ascii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Both modes keep children in a list; a failed allocation yields null, which setup reports as
// k_setup_no_memory.
std::unique_ptr<c_pathtree> new_tree() {
    std::unique_ptr<c_pathtree> t(new (std::nothrow) c_pathtree);
    if (t) {
        t->set_storage_mode(k_children_in_list);
        t->set_new_child_mode(k_children_in_list);
    }
    return t;
}

// A fresh child of parent standing for (and pointing to) entry: 0, or -2.
int add_pointer_child(c_pathtree& parent, c_pathtree& entry, c_pathtree** made = nullptr) {
    std::unique_ptr<c_pathtree> child = parent.new_child();
    if (!child) return -2;
    if (child->copy_entry_from(entry) != 0) return -2;
    child->set_partner(&entry);
    // The raw pointer is taken before the move, which leaves child empty; made is written only
    // once the child is in parent.
    c_pathtree* raw = child.get();
    if (parent.add_child(std::move(child)) != 0) return -2;
    if (made) *made = raw;
    return 0;
}

// Copies the existing files directly under `from` into `to`: 0, or -2.
int copy_files(c_pathtree& from, c_pathtree& to) {
    // The source's children index is rebuilt first, so child(i) and child_count walk its current
    // children.
    if (from.rebuild_index() != 0) return -2;
    for (std::int32_t i = 0; i < from.child_count(); ++i) {
        c_pathtree* entry = from.child(i);
        if (!entry || !entry->has_full_path()) continue;
        platform::file_facts facts;
        // Entries whose facts cannot be read (missing paths) are skipped rather than failing the
        // copy.
        if (platform::query_facts(entry->full_path(), facts) != 0) continue;
        if (facts.attributes & (platform::k_attr_directory | platform::k_attr_system)) continue;
        std::unique_ptr<c_pathtree> copy = to.new_child();
        if (!copy || copy->copy_entry_from(*entry) != 0 || copy->set_facts(facts) != 0) return -2;
        if (!copy->has_name_part() && copy->split() != 0) return -2;
        // Copies start as plain file entries without mark, partner, pairing or sameness, so state
        // held by the source entries does not reach the run.
        copy->set_entry_type(k_entry_file);
        copy->set_marked(false);
        copy->set_partner(nullptr);
        copy->set_paired(false);
        copy->set_same(false);
        if (to.add_child(std::move(copy)) != 0) return -2;
    }
    return to.rebuild_index() == 0 ? 0 : -2;
}

} // namespace

bool filecmp_same_path(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Paths met here mostly share their folder: a cheap look from the end
    // rules most pairs out before the walk that must go from the start.
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i] && fold_ascii(a[i]) != fold_ascii(b[i])) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A lead byte in the last position has no second byte and is compared as a single folded
        // byte.
        if (is_lead_byte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (fold_ascii(a[i]) != fold_ascii(b[i])) {
            return false;
        }
    }
    return true;
}

std::string filecmp_path_key(std::string_view path) {
    // The key has the same folding: "C:\Dir\A.TXT" becomes "c:\dir\a.txt", while the second byte
    // of a double-byte character is skipped and kept as it is.
    std::string key(path);
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (is_lead_byte(static_cast<unsigned char>(key[i])))
            ++i;
        else
            key[i] = fold_ascii(key[i]);
    }
    return key;
}

c_filecmp::c_filecmp() = default;
c_filecmp::~c_filecmp() = default;

void c_filecmp::say(std::initializer_list<std::string_view> parts) {
    if (!report) return;
    try {
        // line_ is reused between calls, so its capacity is kept across report lines.
        line_.clear();
        for (std::string_view p : parts)
            line_.append(p);
    } catch (const std::bad_alloc&) {
        return; // as when the output is full: the line is lost, the run goes on
    }
    (void)report->add_line(line_);
}

namespace {

// A number as text, without allocating.
struct t_number {
    char text[16];
    std::string_view view;
    // Sixteen bytes hold any 32-bit value with its sign and the terminator; a failed snprintf
    // leaves an empty view. The view points into this object's own buffer.
    explicit t_number(int v) {
        const int n = std::snprintf(text, sizeof text, "%d", v);
        view = std::string_view(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
};

} // namespace

// ---- setup

int c_filecmp::setup(int new_mode, c_pathtree* source, const c_partmoji* separators,
                     c_pathtree* target) {
    // ready is cleared first, so any failed setup leaves run refusing with -1.
    ready = 0;
    if (!source || !target) return k_setup_no_tree;
    if (new_mode < k_cmp_binary || new_mode > k_cmp_folders) return k_setup_bad_mode;
    // Trees from an earlier setup are replaced here, so its lists and groups are gone from this
    // point.
    list1_ = new_tree();
    list2_ = new_tree();
    result_root_ = new_tree();
    separators_.reset();
    if (!list1_ || !list2_ || !result_root_) return k_setup_no_memory;

    if (new_mode == k_cmp_folders) {
        // The two nodes themselves: the copies stand for the two sets.
        if (list1_->copy_entry_from(*source) != 0) return k_setup_source;
        if (list2_->copy_entry_from(*target) != 0) return k_setup_target;
    }
    if (copy_files(*source, *list1_) != 0) return k_setup_source;
    if (copy_files(*target, *list2_) != 0) return k_setup_target;

    if (is_text_mode(new_mode)) {
        separators_.reset(new (std::nothrow) c_partmoji);
        if (!separators_) return k_setup_separators;
        int r = 0;
        if (separators) {
            // bytes is sized before any record is made and is never resized afterwards, so the
            // data() pointers stored in records stay valid until load reads them.
            std::vector<std::array<char, 2>> bytes;
            std::vector<t_partmoji_input> records;
            try {
                t_partmoji* const* given = separators->records();
                // A set without records gives a count of 0, and so an empty load.
                const std::int32_t n = given ? separators->record_count() : 0;
                bytes.resize(static_cast<std::size_t>(n));
                for (std::int32_t i = 0; i < n; ++i) {
                    auto& b = bytes[static_cast<std::size_t>(i)];
                    b = {static_cast<char>(given[i]->first), static_cast<char>(given[i]->second)};
                    records.push_back({given[i]->flag, b.data(), given[i]->length});
                }
            } catch (const std::bad_alloc&) {
                return k_setup_separators;
            }
            r = separators_->load(records.data(), static_cast<int>(records.size()));
        } else {
            // Lines take default set 0, words set 2, and sentences (mode 5) set 1.
            const int defaults = new_mode == k_cmp_lines ? 0 : (new_mode == k_cmp_words ? 2 : 1);
            r = separators_->load_defaults(defaults);
        }
        if (r < 0) return k_setup_separators;
        separator_table_.build(*separators_);
    }

    temp_path_ = temp_folder;
    // A nonzero result from the free function temp_folder falls back to the current folder ".".
    if (::temp_folder(temp_path_) != 0) temp_path_.assign(1, '.');
    mode = new_mode;
    ready = 1;
    return 0;
}

// ---- running

int c_filecmp::run() {
    if (!ready || !list1_ || !list2_ || !result_root_) return -1;
    // Clearing ready makes each setup good for one run.
    ready = 0;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        // The output pointers are taken once here, so changes to progress_bars or progress_labels
        // during the run are not seen.
        channels_[i].bar = progress_bars[i];
        channels_[i].label = progress_labels[i];
    }
    cache_.clear();
    cache_.set_limit(cache_limit);
    int result = 0;
    try {
        if (mode == k_cmp_folders)
            run_folders();
        else
            run_pairwise();
    } catch (const std::bad_alloc&) {
        // Every allocation that may fail on the way is handled where it is
        // made; this only keeps an overlooked one inside the job.
        result = -2;
    }
    cache_.clear();
    // Swapping with an empty vector releases the scratch capacity, which clear would keep.
    std::vector<char>().swap(scratch_);
    return result;
}

std::shared_ptr<c_filecmp_file> c_filecmp::load(c_pathtree* node, int& code) {
    code = 0;
    const char* path = node->full_path();
    // Only text and picture loads are cached; raw loads hold an open stream and are made anew each
    // time.
    if (mode != k_cmp_binary && mode != k_cmp_folders) {
        try {
            if (auto cached = cache_.find(path)) {
                // A cached file may have been loaded through another node with the same path, so
                // it is pointed at the current one.
                cached->node = node;
                return cached;
            }
        } catch (const std::bad_alloc&) {
            code = 1;
            return nullptr;
        }
    }
    std::shared_ptr<c_filecmp_file> file;
    try {
        file = std::make_shared<c_filecmp_file>();
    } catch (const std::bad_alloc&) {
        code = 1;
        return nullptr;
    }
    file->node = node;
    if (mode == k_cmp_binary || mode == k_cmp_folders)
        code = file->load_raw(path);
    else if (mode == k_cmp_image)
        code = file->load_image(path);
    else
        code = file->load_text(path, separator_table_, temp_path_);
    if (code != 0) return nullptr;
    cache_.offer(file);
    return file;
}

c_filecmp::t_probe c_filecmp::probe(const c_pathtree& b) const {
    t_probe p;
    // The probe starts unusable; only an existing, readable file that is neither a folder nor a
    // system entry becomes usable, with its size.
    p.state = t_probe::unusable;
    platform::file_facts facts;
    if (platform::query_facts(b.full_path(), facts) != 0) return p;
    if (facts.attributes & (platform::k_attr_directory | platform::k_attr_system)) return p;
    // A file that cannot be read must still be reported as such by its load.
    std::FILE* f = platform::open_stream(b.full_path(), "rb");
    if (!f) return p;
    std::fclose(f);
    p.state = t_probe::usable;
    p.size = facts.size;
    return p;
}

bool c_filecmp::sizes_rule_out(const c_filecmp_file& a, const t_probe& b) const {
    // An unknown or unusable target is never ruled out, so its load runs and reports the error.
    if (b.state != t_probe::usable) return false;
    if (mode == k_cmp_binary) return a.disk_size() != b.size;
    // Picture mode never decides by size. An empty target goes on to its load, which fails with an
    // open error line.
    if (!is_text_mode(mode) || b.size <= 0) return false;
    return filecmp_agreement(static_cast<double>(a.disk_size()), static_cast<double>(b.size)) <
           size_ratio;
}

int c_filecmp::compare(const c_filecmp_file& a, const c_filecmp_file& b, c_filecmp_result& out) {
    t_compare_env env;
    // Every mode sees the cancel flag, and channels 2 and 3 serve as the inner progress; the rules
    // are copied from the public fields on each call.
    env.cancel = &cancel;
    env.outer = &channel(2);
    env.inner = &channel(3);
    switch (mode) {
    case k_cmp_binary:
        return filecmp_compare_binary(a, b, scratch_, env, out);
    case k_cmp_image: {
        t_image_rules rules;
        rules.aspect_ratio = aspect_ratio;
        rules.step_x = step_x;
        rules.step_y = step_y;
        rules.threshold = image_threshold;
        rules.red_limit = red_limit;
        rules.green_limit = green_limit;
        rules.blue_limit = blue_limit;
        return filecmp_compare_image(a, b, rules, env, out);
    }
    default: {
        t_text_rules rules;
        rules.use_kanji = use_kanji != 0;
        rules.ignore_case = ignore_case != 0;
        rules.ignore_width = ignore_width != 0;
        rules.threshold = text_threshold;
        rules.sample = text_sample;
        rules.size_ratio = size_ratio;
        return filecmp_compare_text(a, b, rules, env, out);
    }
    }
}

void c_filecmp::run_pairwise() {
    if (report) report->clear();
    channel(0).reset();
    const std::int32_t n1 = list1_->child_count();
    const std::int32_t n2 = list2_->child_count();
    // Paths of the targets that joined a group, in their case-folded form.
    std::unordered_set<std::string> taken;
    // What each target looked like when first met in this run: a size that
    // rules a pair out needs no load, so most pairs cost no system call.
    std::vector<t_probe> probes;
    std::vector<std::string_view> paths2;
    try {
        probes.resize(static_cast<std::size_t>(n2));
        paths2.resize(static_cast<std::size_t>(n2));
        for (std::int32_t j = 0; j < n2; ++j)
            if (const c_pathtree* b = list2_->child(j))
                paths2[static_cast<std::size_t>(j)] = b->full_path();
    } catch (const std::bad_alloc&) {
        // Without room for these tables the loop still works: each target is then loaded without a
        // probe, and its path is read from its node.
        probes.clear();
        paths2.clear();
    }

    for (std::int32_t i = 0; i < n1 && !cancelled(); ++i) {
        channel(0).set(i, n1);
        c_pathtree* a_node = list1_->child(i);
        if (!a_node) continue;
        try {
            // A source that already joined a group as a target is skipped, so it never heads a
            // group of its own; if the key cannot be made, the source is processed.
            if (!taken.empty() && taken.count(filecmp_path_key(a_node->full_path()))) continue;
        } catch (const std::bad_alloc&) {
        }

        int code = 0;
        std::shared_ptr<c_filecmp_file> a = load(a_node, code);
        if (!a) {
            say({code == 1 ? "FILE1 new ERROR : " : "FILE1 Open ERROR : ", a_node->full_path()});
            continue;
        }
        say({"0\t\t", a_node->folder_part(), "\t", a_node->name_part()});
        const std::string_view a_path = a_node->full_path();

        std::int32_t partners = 0;
        channel(1).reset();
        for (std::int32_t j = 0; j < n2 && !cancelled(); ++j) {
            channel(1).set(j, n2);
            c_pathtree* b_node = list2_->child(j);
            // Marked targets already belong to a group, and each target joins at most one.
            if (!b_node || b_node->marked()) continue;
            const std::string_view b_path = paths2.empty() ? std::string_view(b_node->full_path())
                                                           : paths2[static_cast<std::size_t>(j)];
            // A file is never compared with itself when it appears in both lists.
            if (filecmp_same_path(a_path, b_path)) continue;

            int r = 0;
            t_probe seen;
            if (!probes.empty()) {
                t_probe& p = probes[static_cast<std::size_t>(j)];
                // Each target is probed once per run and reused for every later source.
                if (p.state == t_probe::unknown) p = probe(*b_node);
                seen = p;
            }
            if (mode != k_cmp_image && sizes_rule_out(*a, seen)) {
                // A pair ruled out by size counts as not similar with a cleared result; with
                // show_all it is reported as a cross line.
                result_.clear();
            } else {
                std::shared_ptr<c_filecmp_file> b = load(b_node, code);
                if (!b) {
                    say({code == 1 ? "FILE2 New ERROR : " : "FILE2 Open ERROR : ",
                         b_node->full_path()});
                    continue;
                }
                r = compare(*a, *b, result_);
            }
            // Cancelling during a compare leaves that pair unreported.
            if (cancelled()) break;
            if (r < 0) {
                say({"FILE2 Compare ERROR : ", b_node->full_path(), " : ", t_number(r).view});
                continue;
            }
            if (result_.similar) {
                ++partners;
                say({"1	", t_number(partners).view, "			", b_node->folder_part(),
                     "	", b_node->name_part(), "	", t_number(result_.percent).view, "%"});
                a_node->set_marked(true);
                b_node->set_marked(true);
                try {
                    taken.insert(filecmp_path_key(b_node->full_path()));
                } catch (const std::bad_alloc&) {
                }
                c_pathtree* partner = nullptr;
                // If the pointer child cannot be made, both entries stay marked, but the source
                // gets no child for this target.
                if (add_pointer_child(*a_node, *b_node, &partner) == 0) {
                    partner->matched = result_.matched;
                    partner->examined = result_.examined;
                    partner->percent = result_.percent;
                }
            } else if (show_all) {
                say({"1	", k_cross, "			", b_node->folder_part(), "	",
                     b_node->name_part(), "	", t_number(result_.percent).view, "%"});
            }
        }
        channel(1).reset();
    }
    channel(1).reset();
    channel(0).reset();
    // Groups are built even after a cancel, from what was found so far.
    build_groups();
}

void c_filecmp::build_groups() {
    list1_->rebuild_index(true);
    for (std::int32_t i = 0; i < list1_->child_count(); ++i) {
        c_pathtree* a = list1_->child(i);
        // The child count is checked because a marked source whose pointer children all failed has
        // no partners to show.
        if (a && a->marked() && a->child_count() > 0) (void)add_pointer_child(*result_root_, *a);
    }
    result_root_->rebuild_index();
}

// ---- folders

int c_filecmp::compare_raw(const c_pathtree& a_node, const c_pathtree& b_node, bool& same) {
    same = false;
    // Both files are opened fresh as raw streams; the binary compare gets only the cancel flag,
    // with no progress channels.
    c_filecmp_file a, b;
    if (int r = a.load_raw(a_node.full_path()); r != 0) {
        say({"FILE1 Open ERROR : ", a_node.full_path()});
        return r;
    }
    if (int r = b.load_raw(b_node.full_path()); r != 0) {
        say({"FILE2 Open ERROR : ", b_node.full_path()});
        return r;
    }
    t_compare_env env;
    env.cancel = &cancel;
    const int r = filecmp_compare_binary(a, b, scratch_, env, result_);
    same = r == 0 && result_.similar;
    return r;
}

void c_filecmp::run_folders() {
    if (report) report->clear();
    channel(0).reset();
    const std::int32_t n1 = list1_->child_count();
    const std::int32_t n2 = list2_->child_count();

    // The entries of the second set by folded name, in their order, and the
    // exact names of the first set.
    std::unordered_map<std::string, std::vector<c_pathtree*>> by_name;
    // These views point into the names of list1's own entries, which outlive the loop.
    std::unordered_set<std::string_view> first_names;
    try {
        for (std::int32_t j = 0; j < n2; ++j)
            if (c_pathtree* b = list2_->child(j))
                by_name[filecmp_path_key(b->name_part())].push_back(b);
        for (std::int32_t i = 0; i < n1; ++i)
            if (const c_pathtree* a = list1_->child(i)) first_names.insert(a->name_part());
    } catch (const std::bad_alloc&) {
        say({"FILE2 new ERROR : ", list2_->full_path()});
        // With the table cleared, no entry is paired, and the run only builds the two groups.
        by_name.clear();
    }

    for (std::int32_t i = 0; i < n1 && !cancelled(); ++i) {
        channel(0).set(i, n1);
        c_pathtree* a = list1_->child(i);
        if (!a) continue;
        c_pathtree* b = nullptr;
        try {
            const auto it = by_name.find(filecmp_path_key(a->name_part()));
            if (it != by_name.end()) {
                // The same name without regard to case. Linux folders may
                // hold names that differ only in case: an entry is paired
                // only once, and never away from its exact twin.
                const std::string_view name = a->name_part();
                // An exact name wins. Otherwise the first unpaired entry of the same type is
                // taken, unless its exact name also occurs in the first set, where it waits for
                // its twin. With "read.me" and "READ.ME" in both sets, each pairs with its exact
                // twin.
                for (c_pathtree* c : it->second) {
                    if (c->paired() || c->entry_type() != a->entry_type()) continue;
                    const std::string_view other = c->name_part();
                    if (other == name) {
                        b = c;
                        break;
                    }
                    if (!b && !first_names.count(other)) b = c;
                }
            }
        } catch (const std::bad_alloc&) {
            say({"FILE1 new ERROR : ", a->full_path()});
            continue;
        }
        if (!b) continue;
        a->set_partner(b);
        b->set_partner(a);
        a->set_paired(true);
        b->set_paired(true);
        // A pair of different sizes stays paired but not same, and is never read.
        if (a->size() != b->size()) continue;
        bool same = false;
        // Only cancellation stops the walk; any other compare error leaves the pair not same.
        if (compare_raw(*a, *b, same) == k_compare_cancelled) break;
        a->set_same(same);
        b->set_same(same);
    }
    // The two list roots become the two groups, even after a cancel.
    channel(0).reset();
    (void)add_pointer_child(*result_root_, *list1_);
    (void)add_pointer_child(*result_root_, *list2_);
    result_root_->rebuild_index();
}
