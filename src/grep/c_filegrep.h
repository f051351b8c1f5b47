// The word search job: runs the line matcher over a list of files and writes
// the report (for each file with hits its path, then each matching line with
// its number and its text, the hits in bold and underlined, the rest grey).
//
// Runs directly or as job kind 3 on c_thread. While it runs on the worker the
// interface thread may only raise the cancel flag (raise_cancel) and read the
// counters (current, file_count) and the progress bar; the file tree and the
// report's marks are complete once the worker has finished.
#pragma once

#include "explorer/c_pathtree.h"
#include "foundation/c_thread.h"
#include "grep/c_wordgrep.h"
#include "grep/styled_output.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class c_filegrep : public c_wordgrep, public c_thread_job {
  public:
    c_filegrep();
    ~c_filegrep() override;

    // ---- outputs (null: not shown); written from the worker

    // trunc(current / file_count * 100 + 0.5) after each file; 0 before and
    // after the run.
    c_progress_bar* progress_bar = nullptr;
    t_styled_output* report = nullptr;

    // ---- building

    // Creates the file tree and an empty owned keyword set: 0; -1 the tree,
    // -2 the set could not be made.
    int prepare();
    // Adds an existing file (its size is taken now): 0; -1 empty path; -2 no
    // file tree; -3 no entry could be made; -4 the path could not be stored;
    // -5 nothing of that name exists; -6 the path is a folder; -7 attaching
    // failed. Call index_files after the last one.
    int add_file(const char* path);
    // Adds a file with the facts its entry holds already (a folder listing's
    // size and attributes), without asking the file system again: 0; -1 no
    // path; -2, -3, -4, -6, -7 as add_file.
    int add_file(const c_path2& entry);
    // Adds the path of every entry of a tree (its flat list when listed is
    // set, else its direct children), skipping entries that fail, then
    // index_files: 0, or -2 without a file tree.
    int add_files(const c_pathtree& tree, bool listed);
    // Builds the file index: 0; -2 no file tree or out of memory.
    int index_files();
    // Appends a copy of every group and keyword of another set to the own
    // set: 0; -1 null set; -2 no own set; -3, -4 out of memory.
    int copy_words(const c_grepwords* set);

    // ---- running

    // 0 finished; 1 cancelled (the report keeps what was written); -1 no
    // files; -2 no keyword set; -3 the set has no group; -4 its first group
    // has no keyword. A file that fails writes "%s: ERROR %d" to the report
    // and the run goes on.
    int run() override;
    void raise_cancel() override { set_cancel(true); }

    std::int32_t current() const { return current_.load(std::memory_order_relaxed); }
    std::int32_t file_count() const { return file_count_.load(std::memory_order_relaxed); }
    // Files of the last run that wrote an error line.
    std::int32_t failed_count() const { return failed_count_; }

    // ---- the files

    c_pathtree* file_tree() const { return tree_.get(); }
    // The indexed file, or null. Its marked() tells that it had hits.
    c_pathtree* file(std::int32_t i) const { return tree_ ? tree_->child(i) : nullptr; }

  protected:
    // Writes the matching line to the report and marks its file.
    int hit(std::int32_t line_number, const char* line, std::int32_t length, const t_grephit* hits,
            std::int32_t count) override;

  private:
    int add_node(const char* path, std::int64_t size, std::uint32_t attributes);
    void report_error(const char* path, int code);
    void set_bar(int position);

    std::unique_ptr<c_pathtree> tree_;
    std::atomic<std::int32_t> file_count_{0};
    std::atomic<std::int32_t> current_{0};
    std::int32_t failed_count_ = 0;
    c_pathtree* searching_ = nullptr; // the file whose lines are being matched
    std::vector<t_grephit> segments_;
};
