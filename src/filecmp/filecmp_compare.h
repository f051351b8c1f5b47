// The three ways of comparing two loaded files: byte for byte, as pictures
// on a coarse grid of block averages, and as texts by their longest units.
// Each fills a c_filecmp_result and stops as soon as the outcome is decided.
#pragma once

#include "filecmp/c_filecmp_file.h"
#include "filecmp/c_filecmp_result.h"
#include "filecmp/filecmp_output.h"

#include <atomic>
#include <cstdint>
#include <vector>

// What a comparison may look at while it runs: the cancel flag (tested once
// per unit of work) and the two inner progress channels. Any may be null.
struct t_compare_env {
    const std::atomic<std::uint8_t>* cancel = nullptr;
    c_filecmp_channel* outer = nullptr; // source units, or picture rows
    c_filecmp_channel* inner = nullptr; // candidate units, or picture columns
    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed) != 0; }
};

struct t_text_rules {
    bool use_kanji = true;
    bool ignore_case = false;
    bool ignore_width = false;
    std::int32_t threshold = 90;  // similar above this percentage of found units
    std::int32_t sample = 5;      // percentage of the source's units examined (longest); 0 all
    std::int32_t size_ratio = 75; // smallest size agreement compared at all
};

struct t_image_rules {
    std::int32_t aspect_ratio = 75; // smallest aspect agreement compared at all
    std::int32_t step_x = 5;        // grid step, percent of the smaller width
    std::int32_t step_y = 5;        // grid step, percent of the smaller height
    std::int32_t threshold = 70;    // similar above this percentage of matching cells
    std::int32_t red_limit = 10;    // channel differences below these percentages of 255
    std::int32_t green_limit = 10;  // count as equal
    std::int32_t blue_limit = 10;
};

// How far two positive quantities agree: 100 when equal, else
// trunc(smaller / larger * 100 + 0.5).
std::int32_t filecmp_agreement(double a, double b);

// Raw files: identical when both have the same length and the same bytes
// (two empty files too); then matched = examined = the length (at most
// 2^31 - 1) and percent 100.
// scratch holds the read blocks between calls. 0, k_compare_cancelled,
// k_compare_read_error, k_compare_no_memory, k_compare_bad_argument.
int filecmp_compare_binary(const c_filecmp_file& a, const c_filecmp_file& b,
                           std::vector<char>& scratch, const t_compare_env& env,
                           c_filecmp_result& out);

// Pictures. The outer channel counts rows (y of a's height), the inner one
// columns (x of a's width). 0, k_compare_cancelled, k_compare_bad_argument.
int filecmp_compare_image(const c_filecmp_file& a, const c_filecmp_file& b,
                          const t_image_rules& rules, const t_compare_env& env,
                          c_filecmp_result& out);

// Texts, a being the source. The outer channel counts source units, the
// inner one candidates. 0, k_compare_cancelled, k_compare_no_memory,
// k_compare_bad_argument.
int filecmp_compare_text(const c_filecmp_file& a, const c_filecmp_file& b,
                         const t_text_rules& rules, const t_compare_env& env,
                         c_filecmp_result& out);
