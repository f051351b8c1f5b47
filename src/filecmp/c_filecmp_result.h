// The outcome of comparing one pair of files: the matched unit pairs (text
// modes) and the counts that decide similarity.
#pragma once

#include "filecmp/filecmp_codes.h"

#include <cstdint>
#include <new>
#include <vector>

// A source unit found in the target: positions in the sorted unit lists.
struct t_filecmp_match {
    std::int32_t source;
    std::int32_t target;
    std::int32_t length; // bytes of the source unit
};

class c_filecmp_result {
  public:
    bool similar = false;
    std::int32_t matched = 0;  // units, cells or bytes found equal
    std::int32_t examined = 0; // units, cells or bytes looked at
    std::int32_t percent = 0;  // 0 to 100

    const std::vector<t_filecmp_match>& pairs() const { return pairs_; }

    // 0, or k_compare_no_memory.
    int record(std::int32_t source, std::int32_t target, std::int32_t length) {
        try {
            pairs_.push_back({source, target, length});
        } catch (const std::bad_alloc&) {
            return k_compare_no_memory;
        }
        return 0;
    }

    void clear() {
        similar = false;
        matched = examined = percent = 0;
        pairs_.clear();
    }

  private:
    std::vector<t_filecmp_match> pairs_;
};
