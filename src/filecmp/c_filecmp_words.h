// Text units: the pieces a text is cut into at separator characters (lines,
// sentences or words), listed in text order and, without repeats, sorted by
// length and bytes so that the units of one length lie side by side.
#pragma once

#include "textcode/c_partmoji.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

// One unit of a text. Only offset and length take part in comparisons.
struct t_filecmp_unit {
    std::int32_t line;   // line index (CR LF pairs before the unit's start)
    std::int32_t column; // bytes from the start of that line
    std::int32_t offset; // bytes from the start of the text
    std::int32_t length; // bytes
};
static_assert(sizeof(t_filecmp_unit) == 16);

// The separators of a c_partmoji as a direct lookup, so that cutting a text
// asks one table per character.
class t_unit_separators {
  public:
    // Takes every record whose flag is 1.
    void build(const c_partmoji& set);
    bool single(unsigned char b) const { return single_[b]; }
    bool pair(unsigned char first, unsigned char second) const {
        return pairs_[static_cast<std::size_t>(first) << 8 | second];
    }

  private:
    std::array<bool, 256> single_{};
    std::bitset<65536> pairs_;
};

inline constexpr int k_words_no_memory = -2;
inline constexpr int k_words_sort_failed = -3;

class c_filecmp_words {
  public:
    // Cuts text[0..size) into units and builds the sorted list of distinct
    // units. Characters: a Shift-JIS lead byte starts a two-byte character,
    // CR LF is one two-byte character, any other byte is one. A character
    // that is a separator of the same byte length ends the unit before it
    // (a unit needs at least one byte); text after the last separator is no
    // unit. Of units with identical bytes the first is kept. 0, or a code
    // above (the lists are then empty).
    int cut(const char* text, std::int32_t size, const t_unit_separators& separators);
    void clear();

    // Every unit in text order.
    const t_filecmp_unit* units() const { return units_.data(); }
    std::int32_t unit_count() const { return static_cast<std::int32_t>(units_.size()); }

    // The distinct units, shorter first, then by bytes: numbers into units().
    const std::uint32_t* index() const { return index_.data(); }
    std::int32_t count() const { return static_cast<std::int32_t>(index_.size()); }
    // The i-th unit in sorted order.
    const t_filecmp_unit& sorted(std::int32_t i) const {
        return units_[index_[static_cast<std::size_t>(i)]];
    }
    // The positions [first, end) in sorted order of the units of this length.
    void length_range(std::int32_t length, std::int32_t& first, std::int32_t& end) const;

    // Bytes held by the two lists.
    std::size_t memory_bytes() const {
        return units_.capacity() * sizeof(t_filecmp_unit) +
               index_.capacity() * sizeof(std::uint32_t);
    }

  private:
    std::vector<t_filecmp_unit> units_;
    std::vector<std::uint32_t> index_;
};
