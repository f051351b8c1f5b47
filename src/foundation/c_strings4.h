// A history of strings: optionally bounded (at most a maximum of entries and
// no two equal ones) and optionally newest first. Used for the find and
// keyword histories.
#pragma once

#include "foundation/c_buffer.h"
#include "foundation/c_chains.h"

#include <cstdint>
#include <memory>
#include <string_view>

class c_strings4 {
  public:
    // A maximum of 0 or less gives 10.
    explicit c_strings4(bool bounded = true, std::int32_t maximum = 10, bool newest_first = true);
    c_strings4(const c_strings4&) = delete;
    c_strings4& operator=(const c_strings4&) = delete;
    ~c_strings4();

    // 0; -1 null bytes or length below 1; -2 the chain could not be made;
    // -3 the string could not be made; -4 the copy failed; -5 the chain
    // refused the node.
    int add(const char* bytes, std::int32_t length, bool rebuild = true);
    // -1 when there are no entries or the move fails.
    int move_entry(std::int32_t from, std::int32_t to, bool rebuild = true);
    // -1 when there are no entries; an index out of range is ignored.
    int remove_entry(std::int32_t index);
    // Index of the first equal entry (bytes compared exactly); -1 null or
    // length below 1; -2 no entries; -3 not found.
    int find(const char* bytes, std::int32_t length) const;
    // The entry's text, or null outside the filled index.
    const char* entry(std::int32_t index) const;
    std::int32_t entry_length(std::int32_t index) const;
    std::int32_t count() const { return item_count_; }
    void clear();

    bool bounded() const { return bounded_; }
    std::int32_t maximum() const { return maximum_; }
    bool newest_first() const { return newest_first_; }

  protected:
    void rebuild_index();

  private:
    bool bounded_;
    std::int32_t maximum_;
    bool newest_first_;
    std::unique_ptr<c_chains_ex> entries_;
    std::unique_ptr<c_string*[]> index_;
    std::int32_t index_capacity_ = 0;
    std::int32_t item_count_ = 0;
};

// The same history fed from whole strings.
class c_strings4x : public c_strings4 {
  public:
    using c_strings4::c_strings4;
    // -1 for an empty string; else add with the index rebuilt.
    int add_text(std::string_view text);
};
