// The compare job: finds the files of a source list that are the same as,
// or similar to, files of a target list (byte for byte, as pictures, or as
// texts by lines, words or sentences), or pairs the files of two sets by
// name. It writes a tab-separated report line by line, groups the similar
// files in a result tree and shows its progress on four channels.
//
// Runs directly or as job kind 4 on c_thread. While it runs on the worker the
// interface thread may only raise the cancel flag; the trees and the groups
// are complete once the worker has finished.
//
// Report lines (Shift-JIS; "/" separates folders):
//   "0\t\t<folder>\t<name>"                      a source file, before its partners
//   "1\t<n>\t\t\t<folder>\t<name>\t<p>%"         a similar target, the n-th partner
//   "1\t\x81\x7E\t\t\t<folder>\t<name>\t<p>%"    a target that is not similar (show_all)
//   "FILE1 Open ERROR : <path>", "FILE1 new ERROR : <path>",
//   "FILE2 Open ERROR : <path>", "FILE2 New ERROR : <path>" (folder mode:
//   "FILE2 new ERROR : <path>"), "FILE2 Compare ERROR : <path> : <code>"
// In the text and picture modes an empty file fails its load (an open error
// line); as raw bytes (binary and folder modes) two empty files are the same.
#pragma once

#include "explorer/c_pathtree.h"
#include "filecmp/c_filecmp_file.h"
#include "filecmp/c_filecmp_result.h"
#include "filecmp/filecmp_cache.h"
#include "filecmp/filecmp_codes.h"
#include "filecmp/filecmp_compare.h"
#include "filecmp/filecmp_output.h"
#include "foundation/c_thread.h"
#include "textcode/c_partmoji.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Results of setup.
inline constexpr int k_setup_no_tree = -1;
inline constexpr int k_setup_no_memory = -2;
inline constexpr int k_setup_source = -3;
inline constexpr int k_setup_target = -4;
inline constexpr int k_setup_separators = -5;
inline constexpr int k_setup_bad_mode = -6;

class c_filecmp : public c_thread_job {
  public:
    c_filecmp();
    ~c_filecmp() override;

    // ---- flags and parameters (percentages are whole numbers 0 to 100)

    std::atomic<std::uint8_t> cancel{0}; // tested in every loop
    std::uint8_t ready = 0;              // set by a successful setup; run needs it
    std::uint8_t show_all = 0;           // also report targets that are not similar
    std::uint8_t use_kanji = 1;          // text units compare as Shift-JIS
    std::uint8_t ignore_case = 0;        // text units compare without letter case
    std::uint8_t ignore_width = 0;       // full and half width forms compare equal
    std::int32_t text_threshold = 90;    // a text pair is similar above this % of found units
    std::int32_t text_sample = 5;        // % of the source's units examined (longest); 0 all
    std::int32_t size_ratio = 75;        // texts are compared only when sizes agree this far
    std::int32_t aspect_ratio = 75;      // pictures are compared only when aspects agree this far
    std::int32_t step_x = 5;             // grid step, % of the smaller width
    std::int32_t step_y = 5;             // grid step, % of the smaller height
    std::int32_t image_threshold = 70;   // a picture pair is similar above this % of cells
    std::int32_t red_limit = 10;         // channel differences (in % of 255) below these
    std::int32_t green_limit = 10;       // count as equal
    std::int32_t blue_limit = 10;

    // ---- outputs (null: not shown); written from the worker

    t_filecmp_output* report = nullptr;
    // Channel 0 source files, 1 target files, 2 and 3 the inner loops (text:
    // source units and candidates; pictures: rows and columns).
    std::array<c_progress_bar*, 4> progress_bars{};
    std::array<c_progress_text*, 4> progress_labels{};

    // ---- the result: read after the run

    // Modes 1-5: one entry per source file that has partners, in source
    // order; its partner() is the source entry in list1, whose children
    // stand for the partners (partner() the target entry in list2, with
    // matched, examined and percent). Mode 6: two entries, for the first and
    // the second set; their entries carry partner, paired and same.
    c_pathtree* const* groups() const { return result_root_ ? result_root_->children() : nullptr; }
    std::int32_t group_count() const { return result_root_ ? result_root_->child_count() : 0; }

    std::int32_t mode = 0; // 1 binary, 2 image, 3 lines, 4 words, 5 sentences, 6 folders

    // The owned trees: copies of the source and target lists (their marked
    // byte is the matched mark), and the result root.
    c_pathtree* list1() const { return list1_.get(); }
    c_pathtree* list2() const { return list2_.get(); }
    c_pathtree* result_root() const { return result_root_.get(); }
    // The owned separator set of the text modes.
    const c_partmoji* separators() const { return separators_.get(); }

    // ---- further settings

    // Where converted copies of texts are made while loading; empty: the
    // system's temporary folder.
    std::string temp_folder;
    // Bytes of loaded texts and pictures kept for reuse during a run.
    std::size_t cache_limit = std::size_t{128} << 20;

    // ---- building and running

    // Copies the inputs. Modes 1-5 take the entries directly under source
    // and target; mode 6 takes the two nodes themselves and the files
    // directly under them. Only existing files are kept (folders, drives,
    // devices and missing paths are dropped). Text modes build the
    // separators from the given set, or from the defaults for the mode
    // (lines: line ends; words: every separator; sentences: punctuation and
    // brackets). The children indexes of source and target are rebuilt.
    // 0, or a k_setup_ code.
    int setup(int mode, c_pathtree* source, const c_partmoji* separators, c_pathtree* target);

    // 0; -1 without a successful setup (each setup allows one run); -2 when
    // memory ran out beyond what the run could absorb (the results are then
    // partial). A cancelled run keeps what it found: the groups are built as
    // usual.
    int run() override;
    void raise_cancel() override { cancel.store(1, std::memory_order_relaxed); }
    bool cancelled() const { return cancel.load(std::memory_order_relaxed) != 0; }

  private:
    void run_pairwise();
    void run_folders();
    void build_groups();

    // Loads a file for the mode: the file, or null with code set (a k_load_
    // code, or 1 when the loader itself could not be made).
    std::shared_ptr<c_filecmp_file> load(c_pathtree* node, int& code);
    // A target's size on disk, and whether it can be read at all.
    struct t_probe {
        enum { unknown, usable, unusable } state = unknown;
        std::int64_t size = 0;
    };
    t_probe probe(const c_pathtree& b) const;
    // Whether the sizes alone decide that the pair is not similar (binary:
    // different lengths; texts: the size check), so that the target need not
    // be loaded. Only for a target that its load would not fail on.
    bool sizes_rule_out(const c_filecmp_file& a, const t_probe& b) const;
    int compare(const c_filecmp_file& a, const c_filecmp_file& b, c_filecmp_result& out);
    int compare_raw(const c_pathtree& a, const c_pathtree& b, bool& same);

    // Appends the pieces as one report line.
    void say(std::initializer_list<std::string_view> parts);
    c_filecmp_channel& channel(int i) { return channels_[static_cast<std::size_t>(i)]; }

    std::unique_ptr<c_pathtree> list1_;
    std::unique_ptr<c_pathtree> list2_;
    std::unique_ptr<c_pathtree> result_root_;
    std::unique_ptr<c_partmoji> separators_;
    t_unit_separators separator_table_;
    std::string temp_path_;
    std::array<c_filecmp_channel, 4> channels_;
    c_filecmp_cache cache_;
    std::vector<char> scratch_;
    c_filecmp_result result_;
    std::string line_;
};

// Paths compared as the system compares them: same length, ASCII letters
// without case, the second byte of a Shift-JIS character exactly.
bool filecmp_same_path(std::string_view a, std::string_view b);
// The form in which such paths are equal as strings.
std::string filecmp_path_key(std::string_view path);
