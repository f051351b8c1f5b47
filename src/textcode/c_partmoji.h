// A set of separator characters that cut text into units (sentences, words).
#pragma once

#include "foundation/c_chains.h"

#include <array>
#include <cstdint>

// Separator roles.
inline constexpr std::uint8_t k_role_punctuation = 0;
inline constexpr std::uint8_t k_role_space = 1;
inline constexpr std::uint8_t k_role_line_end = 2;
inline constexpr std::uint8_t k_role_open = 3;
inline constexpr std::uint8_t k_role_close = 4;

// One separator character: an 8-byte record.
struct t_partmoji {
    std::uint8_t flag;   // 1: a separator
    std::uint8_t first;  // first byte
    std::uint8_t second; // second byte (length 2)
    std::uint8_t length; // 1 or 2
    std::uint8_t role;
    std::uint8_t unused[3];
};
static_assert(sizeof(t_partmoji) == 8);

struct t_partmoji_input {
    int flag;
    const char* bytes;
    int length;
};

class c_partmoji : public c_chains_ex {
  public:
    // Mode 0: only the line end; 1: all but the line end and the three
    // spaces; any other: all 60 rows. Then builds the index. 0, or -2 out of
    // memory.
    int load_defaults(int mode);
    // Adds each record with role 0 (a flag other than 0 or 1, or a length
    // other than 1 or 2, refuses that record), then builds the index.
    // Returns the number of records refused, or -2 out of memory.
    int load(const t_partmoji_input* records, int count);

    // The index of records, built after loading.
    t_partmoji* const* records() const { return records_; }
    std::int32_t record_count() const { return record_count_; }

    // The separator at bytes[0..available): its length (1 or 2) and role, or
    // 0 when the character there is no separator.
    int match(const char* bytes, std::int32_t available, std::uint8_t* role) const;

  private:
    int add_record(std::uint8_t flag, std::uint8_t first, std::uint8_t second, std::uint8_t length,
                   std::uint8_t role);
    int rebuild();

    t_partmoji* const* records_ = nullptr;
    std::int32_t record_count_ = 0;
    // Quick lookups: a role + 1 per single byte, and per lead byte whether
    // any double-byte separator starts with it.
    std::array<std::uint8_t, 256> single_{};
    std::array<bool, 256> lead_{};
};
