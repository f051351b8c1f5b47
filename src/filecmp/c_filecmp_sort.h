// The order of text units: shorter units first; units of one length by their
// bytes, compared unsigned, byte by byte.
#pragma once

#include "filecmp/c_filecmp_words.h"
#include "textengine/c_sort.h"

#include <cstdint>

// Sorts arrays of 32-bit unit numbers (positions in a unit list) by the
// units they stand for.
class c_filecmp_sort : public c_sort {
  public:
    // The text the units were cut from and the unit list.
    c_filecmp_sort(const char* text, const t_filecmp_unit* units) : text_(text), units_(units) {}

    // Sorts count unit numbers in place: the results of c_sort::sort.
    int sort_units(std::uint32_t* numbers, std::int32_t count) {
        return sort(numbers, static_cast<std::int32_t>(sizeof(std::uint32_t)), count);
    }

    // -1, 0 or 1 as unit a sorts before, with or after unit b.
    static int order(const char* text, const t_filecmp_unit& a, const t_filecmp_unit& b);

  protected:
    int compare(const void* a, const void* b, bool& out_of_order) override;

  private:
    const char* text_;
    const t_filecmp_unit* units_;
};
