/*
 * Collects files into a flat c_pathtree and then searches each of them for the keyword groups,
 * writing hits to a report. The calls come in order: prepare makes a new tree and word set,
 * add_file or add_files adds nodes, index_files fixes file_count, and run searches. During run,
 * search_file calls hit for each matching line. hit uses searching_ to know the current file. It
 * prints the file name once per file, guarded by the node's marked flag, then the line number and
 * the line with its hits highlighted. Progress goes to the bar and to current_.
 */
#include "grep/c_filegrep.h"

#include "platform/fs.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>

c_filegrep::c_filegrep() = default;
c_filegrep::~c_filegrep() = default;

int c_filegrep::prepare() {
    tree_.reset(new (std::nothrow) c_pathtree());
    if (!tree_) return -1;
    file_count_.store(0, std::memory_order_relaxed);
    if (new_words() != 0) return -2;
    return 0;
}

// Size and attributes come from the disk; -5 when they cannot be read.
int c_filegrep::add_file(const char* path) {
    if (!path || !*path) return -1;
    if (!tree_) return -2;
    platform::file_facts facts;
    if (platform::query_facts(path, facts) != 0) return -5;
    return add_node(path, facts.size, facts.attributes);
}

// Uses the size and attributes already held by the entry, so the disk is not queried.
int c_filegrep::add_file(const c_path2& entry) {
    if (!entry.has_full_path()) return -1;
    if (!tree_) return -2;
    return add_node(entry.full_path(), entry.size(), entry.attributes());
}

// Folders are rejected with -6. A node whose path cannot be set is dropped with its unique_ptr
// before it joins the tree.
int c_filegrep::add_node(const char* path, std::int64_t size, std::uint32_t attributes) {
    if (attributes & platform::k_attr_directory) return -6;
    std::unique_ptr<c_pathtree> node = tree_->new_child();
    if (!node) return -3;
    if (node->set_full_path(path) != 0) return -4;
    node->set_size(size);
    node->set_attributes(attributes);
    if (tree_->add_child(std::move(node)) != 0) return -7;
    return 0;
}

// listed selects the flat list instead of the direct children. Failures of single files are
// skipped, and the index is rebuilt once at the end.
int c_filegrep::add_files(const c_pathtree& tree, bool listed) {
    if (!tree_) return -2;
    const std::int32_t n = listed ? tree.flat_count() : tree.child_count();
    c_pathtree* const* items = listed ? tree.flat_list() : tree.children();
    for (std::int32_t i = 0; items && i < n; ++i)
        if (items[i] && items[i]->has_full_path()) (void)add_file(items[i]->full_path());
    return index_files();
}

// file_count_ changes only here, so files added later count for run only after another call.
int c_filegrep::index_files() {
    if (!tree_ || tree_->rebuild_index() != 0) return -2;
    file_count_.store(tree_->child_count(), std::memory_order_relaxed);
    return 0;
}

// Words are copied only into a set this object owns. The results of append_copy map as 0 to 0, -1
// to -1, -3 to -3, and every other value to -4.
int c_filegrep::copy_words(const c_grepwords* set) {
    if (!set) return -1;
    if (!words() || !owns_words()) return -2;
    const int r = words()->append_copy(set);
    if (r == -1) return -1;
    return r == 0 ? 0 : (r == -3 ? -3 : -4);
}

void c_filegrep::set_bar(int position) {
    if (progress_bar) progress_bar->set_position(position);
}

// Writes one line in the default style, shaped as "path: ERROR code".
void c_filegrep::report_error(const char* path, int code) {
    if (!report) return;
    char number[24];
    std::snprintf(number, sizeof number, ": ERROR %d", code);
    report->set_style(k_style_default);
    report->append(path);
    report->append(number);
    report->end_line();
}

int c_filegrep::run() {
    const std::int32_t count = file_count();
    // run needs indexed files, words that reindex to a positive count, and a first group that does
    // the same.
    if (!tree_ || count <= 0) return -1;
    if (!words()) return -2;
    if (words()->reindex() <= 0) return -3;
    c_grepwords* first = words()->group(0);
    if (!first || first->reindex() <= 0) return -4;

    set_bar(0);
    current_.store(0, std::memory_order_relaxed);
    failed_count_ = 0;
    // A keyword set that cannot be prepared fails every file alike.
    const int prepared = prepare_words();
    // current_ advances after every file, skipped ones included, so another thread can read how
    // far run has got.
    for (std::int32_t i = 0; i < count; current_.store(++i, std::memory_order_relaxed)) {
        // On cancel the buffers are released and 1 is returned; the lines already reported stay.
        if (cancel_requested()) {
            release_buffers();
            return 1;
        }
        c_pathtree* node = tree_->child(i);
        // Empty files are skipped and never count as failures.
        if (node && node->size() > 0) {
            searching_ = node;
            // When preparation failed, its code is reported once for each non-empty file.
            const int r = prepared != 0 ? prepared : search_file(node->full_path());
            searching_ = nullptr;
            if (r != 0) {
                ++failed_count_;
                report_error(node->full_path(), r);
            }
        }
        set_bar(progress_percent(i, count));
    }
    release_buffers();
    set_bar(0);
    return 0;
}

// searching_ is set only inside run, so a call outside a search does nothing. Line numbers are
// shown 1-based.
int c_filegrep::hit(std::int32_t line_number, const char* line, std::int32_t length,
                    const t_grephit* hits, std::int32_t count) {
    c_pathtree* node = searching_;
    if (!node) return 0;
    if (report) {
        report->set_style(k_style_bold);
        if (!node->marked()) {
            report->append(node->full_path());
            report->end_line();
        }
        char number[16];
        std::snprintf(number, sizeof number, ":%d", line_number + 1);
        report->append(number);
        report->end_line();
        report->set_style(k_style_default);

        // The hits in line order, overlapping ones merged, so that no byte
        // of the line is shown twice or out of place.
        try {
            segments_.assign(hits, hits + count);
        } catch (const std::bad_alloc&) {
            return k_grep_no_memory;
        }
        // Hits are sorted by offset, and at the same offset the longer hit comes first.
        std::sort(segments_.begin(), segments_.end(), [](const t_grephit& a, const t_grephit& b) {
            return a.offset != b.offset ? a.offset < b.offset : a.length > b.length;
        });
        const std::string_view text(line, static_cast<std::size_t>(length));
        auto piece = [&](std::int32_t from, std::int32_t to, std::uint8_t style) {
            report->set_style(style);
            report->append(
                text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)));
            report->set_style(k_style_default);
        };
        std::int32_t shown = 0;
        // Example on a line of length 12 with hits (2,3), (4,4) and (10,2). The first group runs
        // from 2 to 5 and grows to 8, because 4 is less than 5. This gives grey 0 to 2 and bold 2
        // to 8. Then come grey 8 to 10 and bold 10 to 12, which leaves no tail.
        for (std::size_t i = 0; i < segments_.size();) {
            const std::int32_t from = std::max(segments_[i].offset, shown);
            std::int32_t to = segments_[i].offset + segments_[i].length;
            for (++i; i < segments_.size() && segments_[i].offset < to; ++i)
                to = std::max(to, segments_[i].offset + segments_[i].length);
            // A group is clipped to the line's end, and a group that lies wholly within text
            // already shown is skipped.
            to = std::min(to, length);
            if (to <= from) continue;
            if (from > shown) piece(shown, from, k_style_grey);
            piece(from, to, k_style_bold | k_style_underline);
            shown = to;
        }
        if (shown < length) piece(shown, length, k_style_grey);
        report->end_line();
        report->end_line();
    }
    // The file is marked even without a report, so a later report does not print its name again.
    node->set_marked(true);
    return 0;
}
