// Shared by the word-search tests: keyword sets written as tables, and a
// matcher that records the lines it is handed.
#pragma once

#include "grep/c_grepword.h"
#include "grep/c_wordgrep.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace greptest {

struct word {
    std::string key;
    std::int32_t kind = k_grep_any;
    bool exclude = false;
    bool ignore_case = false;
    bool ignore_width = false;
    bool escapes = false;
};
using groups = std::vector<std::vector<word>>;

inline word excluded(std::string key) {
    word w{std::move(key)};
    w.exclude = true;
    return w;
}

// Fills a set with the groups; keys are stored as given.
inline void fill(c_grepwords& set, const groups& gs) {
    for (const auto& g : gs) {
        c_grepwords* group = set.new_group();
        for (const auto& w : g) {
            c_grepword* k = group->new_word();
            k->set_key(w.key);
            k->match_kind = w.kind;
            k->exclude = w.exclude;
            k->ignore_case = w.ignore_case;
            k->ignore_width = w.ignore_width;
            k->escapes = w.escapes;
        }
        group->reindex();
    }
    set.reindex();
}

struct found_line {
    std::int32_t number = 0;
    std::string text;
    std::vector<t_grephit> hits;
    bool operator==(const found_line&) const = default;
};

inline std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

inline void PrintTo(const found_line& f, std::ostream* os) {
    *os << "{line " << f.number << " [" << printable(f.text) << "]";
    for (const auto& h : f.hits)
        *os << " (" << h.offset << "," << h.length << ")";
    *os << "}";
}

// A matcher that keeps every matching line.
class recorder : public c_wordgrep {
  public:
    std::vector<found_line> lines;
    // Raised from inside the hit of this line number (-1: never).
    std::int32_t cancel_at = -1;

  protected:
    int hit(std::int32_t n, const char* line, std::int32_t length, const t_grephit* hits,
            std::int32_t count) override {
        lines.push_back({n, std::string(line, static_cast<std::size_t>(length)),
                         std::vector<t_grephit>(hits, hits + count)});
        if (n == cancel_at) set_cancel(true);
        return 0;
    }
};

} // namespace greptest

inline void PrintTo(const t_grephit& h, std::ostream* os) {
    *os << "(" << h.offset << "," << h.length << ")";
}
