// The matching behind the word search: a keyword set prepared once per run
// (escapes decoded, search tables built), the test of one line against it,
// and the byte searches that let the search skip lines that cannot match.
#pragma once

#include "grep/c_grepword.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A hit: where a keyword was found in a line, in bytes.
struct t_grephit {
    std::int32_t offset = 0;
    std::int32_t length = 0;
    bool operator==(const t_grephit&) const = default;
};

namespace grepmatch {

// Finds a byte string in a haystack: two of its rarer bytes are tested at
// sixteen positions at once, and only where both agree is the whole string
// compared. With ascii_case, ASCII letters of the string also match their
// other case.
class t_bytefinder {
  public:
    void set(std::string_view needle, bool ascii_case = false);
    std::int32_t length() const { return static_cast<std::int32_t>(needle_.size()); }
    const std::string& needle() const { return needle_; }
    bool ascii_case() const { return ascii_case_; }
    // The first offset q >= from with the needle at hay[q .. q + length) inside
    // [0, end); -1 when there is none. Reads nothing outside [from, end).
    std::int64_t find(const unsigned char* hay, std::int64_t from, std::int64_t end) const;

  private:
    bool equal_at(const unsigned char* at) const;

    std::string needle_;
    bool ascii_case_ = false;
    std::int32_t probe1_ = 0; // offsets in the needle of the two tested bytes
    std::int32_t probe2_ = 0;
};

// One keyword, ready for matching.
struct t_wordplan {
    std::int32_t kind = k_grep_any;
    bool exclude = false;
    bool ignore_case = false;
    bool ignore_width = false;
    bool multibyte = true;
    std::string key;    // decoded when the keyword uses escapes
    bool never = false; // holds CR, LF or a zero byte, which no line holds
    // No unit of the key has another form under its folding: compared byte
    // for byte, found with `finder`.
    bool exact = false;
    t_bytefinder finder;
    // The key's last unit is one byte that a longer unit of the line could
    // swallow (a lead byte, or a half-width kana before a voiced mark).
    bool tail_lead = false;
    bool tail_kana = false;
    // Folded keys: first bytes of every form of the key's first unit.
    std::array<bool, 256> first{};
    // Every line that this keyword can hit holds one of these strings.
    std::vector<t_bytefinder> pre;
};

struct t_groupplan {
    std::vector<t_wordplan> words;
};

// A keyword set prepared for matching.
class t_matchplan {
  public:
    t_matchplan() = default;
    // The filter list points into the plan's own groups.
    t_matchplan(const t_matchplan&) = delete;
    t_matchplan& operator=(const t_matchplan&) = delete;

    // Prepares every keyword of the indexed groups of `set`. 0; -2 out of
    // memory. A keyword without a key never matches.
    int build(const c_grepwords& set, bool multibyte);

    // Tests one line (its bytes without the line end; it holds no CR, LF or
    // zero byte). 1 a match, with its hits in `hits` in discovery order:
    // groups in order, keywords in order, occurrences in order; 0 no match;
    // -2 the hit list could not grow.
    int examine(const unsigned char* line, std::int32_t length, std::vector<t_grephit>& hits) const;

    // No line can match: some group has no keyword that could ever hit.
    bool impossible() const { return impossible_; }
    // The byte searches for candidate lines: every line that can match holds
    // a hit of one of them (they are the strings of one group's keywords).
    const std::vector<const t_bytefinder*>& filters() const { return filters_; }
    // The same strings in EUC-JP, which an EUC-JP text holds wherever its
    // Shift-JIS form holds the Shift-JIS string (when it has no shift-3
    // characters); empty when some string could not be converted.
    const std::vector<t_bytefinder>& euc_filters() const { return euc_filters_; }
    bool has_euc_filters() const { return !euc_filters_.empty(); }

    const std::vector<t_groupplan>& groups() const { return groups_; }

  private:
    std::vector<t_groupplan> groups_;
    bool impossible_ = false;
    std::vector<const t_bytefinder*> filters_;
    std::vector<t_bytefinder> euc_filters_;
};

// Finds one keyword in a line from `from` (a unit boundary) as the match of
// its kind would: the offset of the hit and its length in `used`, or -1.
// Kinds 0-2 only look at from = 0.
std::int32_t find_word(const t_wordplan& w, const unsigned char* line, std::int32_t length,
                       std::int32_t from, std::int32_t& used);

} // namespace grepmatch
