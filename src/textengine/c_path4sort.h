// The order of file and folder entries in lists: up to 18 keys in order of
// priority, each ascending or descending, and the regrouping of folders
// before files.
#pragma once

#include "textengine/c_sort.h"

#include <array>
#include <cstdint>

class c_path4;

// Key ids.
inline constexpr std::uint8_t k_key_base_name = 0;
inline constexpr std::uint8_t k_key_extension = 1;
inline constexpr std::uint8_t k_key_size = 2;
inline constexpr std::uint8_t k_key_last_write = 3;
inline constexpr std::uint8_t k_key_creation = 4;
inline constexpr std::uint8_t k_key_last_access = 5;
inline constexpr std::uint8_t k_key_none = 6; // always equal
// The folder part; for an entry without one, the full path of the tree
// entry that holds it.
inline constexpr std::uint8_t k_key_folder = 7;
inline constexpr std::uint8_t k_key_name = 8;
inline constexpr std::uint8_t k_key_display_name = 9;
inline constexpr std::uint8_t k_key_text0 = 10;   // 10-13: user texts 0-3
inline constexpr std::uint8_t k_key_number0 = 14; // 14-17: user numbers 0-3
inline constexpr int k_sort_key_count = 18;

class c_path4sort : public c_sort {
  public:
    // Keys 0, 1, ..., 17 in that order, all ascending.
    c_path4sort();
    ~c_path4sort() override = default;

    // Moves the key to the front (the keys before it move one position back,
    // each with its direction) and sets its direction: 0; -1 when the id is
    // not among the used key positions. The most recently promoted keys
    // therefore decide ties.
    int make_primary(int key_id, bool descending);

    // Sorts an array of entry pointers: the results of c_sort::sort. Texts
    // compare bytewise with ASCII letters folded (never a trail byte of a
    // double-byte character); an entry with the text sorts before one
    // without it. Times: the later time first; a missing time is equal to
    // anything. A null entry pointer sorts after every entry.
    int sort(c_path4** entries, std::int32_t count);

    // Stable regrouping: every entry whose type is not a file (folders,
    // drive roots, special and virtual folders) first, then the files, each
    // group in its present order (null pointers go with the files): 0; -1 an
    // empty or missing array; -2 out of memory (nothing moved).
    int folders_first(c_path4** entries, std::int32_t count);

    // The key list: the id and direction at each position, and how many
    // positions are used (positions holding an id of 18 or more count as
    // equal).
    std::uint8_t key(int position) const {
        return position >= 0 && position < k_sort_key_count ? keys_[position] : 0;
    }
    bool descending(int position) const {
        return position >= 0 && position < k_sort_key_count && descending_[position] != 0;
    }
    std::int32_t key_count() const { return key_count_; }
    // 0, or -1 for a position outside 0-17.
    int set_key(int position, std::uint8_t key_id, bool descending);
    // 0, or -1 for a count outside 0-18.
    int set_key_count(std::int32_t count);

  protected:
    int compare(const void* a, const void* b, bool& out_of_order) override;

  private:
    std::array<std::uint8_t, k_sort_key_count> keys_{};
    std::array<std::uint8_t, k_sort_key_count> descending_{};
    std::int32_t key_count_ = k_sort_key_count;
};
