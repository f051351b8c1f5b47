// The file search job: walks start folders and collects the files and
// folders that meet name patterns, attribute rules, a date window, a size
// window and a sub-folder depth. The result is a path tree: under the root
// one node per start folder, under each the entries found, folders with their
// own entries below them. Every node carries a matched mark; folders that were
// only entered to reach deeper levels stay in the tree unmarked.
//
// Runs directly or as job kind 5 on c_thread. While it runs on the worker the
// interface thread may only raise the cancel flag (raise_cancel) and read the
// progress bar; everything else waits until the worker has finished.
#pragma once

#include "explorer/c_pathtree.h"
#include "explorer/c_time.h"
#include "foundation/c_thread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Attribute rules.
inline constexpr std::uint8_t k_rule_ignore = 0;
inline constexpr std::uint8_t k_rule_set = 1;   // the bit must be set
inline constexpr std::uint8_t k_rule_clear = 2; // the bit must be clear

// Date modes.
inline constexpr std::int32_t k_date_range = 0;
inline constexpr std::int32_t k_date_days = 1;
inline constexpr std::int32_t k_date_hours = 2;
inline constexpr std::int32_t k_date_minutes = 3;
inline constexpr std::int32_t k_date_seconds = 4;

// Which entry time the date window tests.
inline constexpr std::int32_t k_time_creation = 0;
inline constexpr std::int32_t k_time_access = 1;
inline constexpr std::int32_t k_time_write = 2;

// Size modes.
inline constexpr std::int32_t k_size_both = 0;
inline constexpr std::int32_t k_size_min_only = 1;
inline constexpr std::int32_t k_size_max_only = 2;

class c_filesrch2 : public c_thread_job {
  public:
    c_filesrch2() = default;
    ~c_filesrch2() override = default;

    // ---- criteria: set before run

    std::uint8_t recurse_all = 0;     // descend into every sub-folder level
    std::uint8_t recurse_limited = 0; // descend at most depth_limit levels
    std::int32_t depth_limit = 0;

    std::uint8_t rule_archive = k_rule_ignore;   // 0x20 (regular file)
    std::uint8_t rule_normal = k_rule_ignore;    // 0x80
    std::uint8_t rule_readonly = k_rule_ignore;  // 0x01
    std::uint8_t rule_directory = k_rule_ignore; // 0x10
    std::uint8_t rule_hidden = k_rule_clear;     // 0x02
    std::uint8_t rule_system = k_rule_clear;     // 0x04
    std::uint8_t rule_other = k_rule_ignore;     // any bit outside 0xB7 (links: 0x400)

    std::uint8_t date_filter = 0;
    std::uint8_t size_filter = 0;
    std::int32_t date_mode = k_date_days;
    std::int32_t time_kind = k_time_write;
    // Modes 1-4: 0 entries before the base (past), 1 after it. Mode 0: set by run.
    std::int32_t date_direction = 0;
    std::int32_t date_amount = 0; // N of modes 1-4; its absolute value is used
    std::int32_t size_mode = k_size_both;
    // Bytes, compared with the full 64-bit size (folders count as 0).
    std::int64_t size_min = 0;
    std::int64_t size_max = 0;

    // ---- progress outputs (null / unset: not shown); called on the worker

    // Position trunc(i / n * 100 + 0.5) before start folder i of n, 0 before
    // and after the run.
    c_progress_bar* progress_bar = nullptr;
    // Called with each folder path just before it is scanned.
    void (*on_folder)(void* context, const char* path) = nullptr;
    void* on_folder_context = nullptr;

    // ---- start folders

    // 0; -1 empty path; -2 not an existing folder; -3 the tree root could not
    // be made; -4 the node could not be made or named; -5 attaching failed.
    // Trailing "/" are dropped ("/" itself stays).
    int add_start_folder(std::string_view path);
    // Builds the root's child index; after the last add_start_folder.
    int index_start_folders();

    // ---- patterns

    // 0; -1 empty text; -2 out of memory.
    int add_pattern(std::string_view text);
    // Joins the patterns with ";" in the order added: 0; -1 no pattern was
    // ever added; -2 the list was emptied. An empty join lets every name pass.
    int commit_patterns();
    void clear_patterns();
    const std::string& patterns_joined() const { return patterns_joined_; }
    std::int32_t pattern_count() const { return pattern_count_; }

    // ---- dates (local calendar times)

    // Base = the local time now: 0; -2 out of memory; -3 the clock cannot be read.
    int set_base_now();
    // Base = the date part of date with the time-of-day part of time: 0 or -2.
    int set_base(const c_time& date, const c_time& time);
    // End = likewise; date_mode becomes 0 (range). 0 or -2.
    int set_end(const c_time& date, const c_time& time);
    void set_within_days(std::int32_t n);
    void set_within_hours(std::int32_t n);
    void set_within_minutes(std::int32_t n);
    void set_within_seconds(std::int32_t n);
    const c_time* base_time() const { return base_time_.get(); }
    const c_time* end_time() const { return end_time_.get(); }

    // ---- running

    // 0 finished; 1 cancelled (the tree keeps what was found); -1 no tree
    // root; -2 no start folder; -3 the date criteria are unusable (no base,
    // or a range whose ends are equal). Unreadable folders are skipped.
    int run() override;
    void raise_cancel() override { cancel_.store(1, std::memory_order_relaxed); }
    bool cancelled() const { return cancel_.load(std::memory_order_relaxed) != 0; }
    // The code of the last run (kept for callers that ran it on the worker).
    int result() const { return result_; }

    // Folders whose listing could not be read during the run, with the
    // system's error number.
    struct skipped_folder {
        std::string path;
        int error = 0;
    };
    const std::vector<skipped_folder>& skipped_folders() const { return skipped_; }

    // ---- the result

    c_pathtree* tree() const { return tree_.get(); }
    // Hands the tree over: 0, or -1 when there is none.
    int detach_tree(std::unique_ptr<c_pathtree>& out);

  private:
    struct walk;
    int scan_folder(walk& w, c_pathtree& node, std::int32_t depth);
    bool date_passes(const walk& w, std::int64_t file_time) const;
    void set_progress(int position);

    std::optional<std::vector<std::string>> pattern_list_;
    std::string patterns_joined_;
    std::int32_t pattern_count_ = 0;
    std::atomic<std::uint8_t> cancel_{0};
    std::unique_ptr<c_pathtree> tree_;
    std::unique_ptr<c_time> base_time_;
    std::unique_ptr<c_time> end_time_;
    std::vector<skipped_folder> skipped_;
    int result_ = 0;
};

// The flattened listings of a search result tree (the root the job built).
// Both give the matched entries only and return 0, or -2 out of memory.
//
// Normal listing: for each folder, its matched children in child order, then
// the listing of each child folder in turn.
int list_found(const c_pathtree& root, std::vector<c_pathtree*>& out);
// Last level only: the matched children of the folders `depth` levels below
// the root (1: the entries directly inside the start folders; 0: nothing).
int list_found_last_level(const c_pathtree& root, std::int32_t depth,
                          std::vector<c_pathtree*>& out);
