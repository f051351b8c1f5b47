/*
 * Finds a search pattern, or any of a list of pairs, in a byte text that may hold two-byte
 * characters, where a match may begin only at a character start of the walk from the text's start.
 * c_finddata turns the typed find and replace text into the bytes that are searched for and
 * inserted. c_find builds a t_plan from its own pair or, in list mode, from the word list; the
 * plan passes over most positions with a byte or code table and then asks each pair in order. A
 * downward search tests each candidate against the forward walk, and an upward one takes starts
 * from t_back_walk. The file also keeps the find and replace histories and reads and writes them,
 * with the data file name, through a settings store.
 */
#include "textengine/c_find.h"

#include "textcode/char_unit.h"
#include "textcode/equivalence.h"
#include "textengine/find_escapes.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <new>

// ---- c_finddata

int c_finddata::set_find_text(std::string_view text) {
    // If the copy fails, both the typed and the prepared text are emptied and -2 is returned;
    // otherwise the result is prepare_search's.
    try {
        find_text_.assign(text);
    } catch (const std::bad_alloc&) {
        find_text_.clear();
        search_.clear();
        return -2;
    }
    return prepare_search();
}

// Same rules as set_find_text, for the replacement and its prepared bytes.
int c_finddata::set_replace_text(std::string_view text) {
    try {
        replace_text_.assign(text);
    } catch (const std::bad_alloc&) {
        replace_text_.clear();
        replacement_.clear();
        return -2;
    }
    return prepare_replacement();
}

namespace {

// Empty typed text leaves `out` empty and returns -1, so that pair has no search bytes and
// build_plan skips it; with escapes on, the result is process_escapes's.
int prepare(const std::string& typed, bool escapes, std::string& out) {
    if (typed.empty()) {
        out.clear();
        return -1;
    }
    if (escapes) return process_escapes(typed, out);
    try {
        out = typed;
    } catch (const std::bad_alloc&) {
        out.clear();
        return -2;
    }
    return 0;
}

} // namespace

int c_finddata::prepare_search() {
    return prepare(find_text_, find_escapes, search_);
}

int c_finddata::prepare_replacement() {
    return prepare(replace_text_, replace_escapes, replacement_);
}

// ---- matching

namespace {

// ends_character treats a half-width kana followed by one of these marks as not ending a
// character.
inline bool is_mark(unsigned char b) {
    return b == k_voiced_mark || b == k_semivoiced_mark;
}

// Whatever the walk that reaches t[b] (t[b] at a character start or as the
// second byte of one), the position after it is a character start: t[b]
// starts no two-byte character.
inline bool ends_character(const unsigned char* t, std::int32_t length, std::int32_t b,
                           bool multibyte) {
    const unsigned char x = t[b];
    if (multibyte && is_lead_byte(x)) return false;
    return !(is_hankaku_kana(x) && b + 1 < length && is_mark(t[b + 1]));
}

// Whether c is a character start of the walk that goes through `known`
// (a character start at or before c); moves `known` forward. Walks back only
// to the nearest byte that ends a character, so a whole scan costs each byte
// a few reads.
bool at_character_start(const unsigned char* t, std::int32_t length, std::int32_t c, bool multibyte,
                        std::int32_t& known) {
    if (c == known) return true;
    // Go back from c - 1 to the nearest byte that ends a character, stopping at `known`, which is
    // already a start.
    std::int32_t b = c - 1;
    while (b >= known && !ends_character(t, length, b, multibyte))
        --b;
    // Without such a byte the forward cut starts from known; with one, it starts from the byte
    // after it, which is a start for every walk.
    std::int32_t w = b >= known ? b + 1 : known;
    std::int32_t previous = w;
    while (w < c) {
        previous = w;
        w += unit_length(t + w, length - w, multibyte);
    }
    // On a miss, known stays on the last start before c, so a later call with a larger c walks on
    // from there. Example: known 0, a two-byte character at 3-4, c 4: w goes 3 then 5, so known
    // becomes 3 and the result is false.
    known = w == c ? c : previous;
    return w == c;
}

// Character starts below an upper bound, highest first, as the walk from the
// text start cuts them. Text can only be cut forwards (a trail byte looks
// like any other byte), so the walker goes back to a byte that surely ends a
// character and cuts forwards from there, keeping every 256th start as a
// mark so that a long run without such a byte costs no more memory than
// that.
class t_back_walk {
  public:
    // upper is exclusive and is taken to be a start or the text's length.
    t_back_walk(const unsigned char* t, std::int32_t length, std::int32_t upper, bool multibyte)
        : t_(t), length_(length), upper_(upper), multibyte_(multibyte) {}

    // The next lower character start, or -1 at the text start.
    std::int32_t next() {
        // An empty buffer is refilled from the highest remaining mark; when no mark is left, the
        // next run below upper_ is cut.
        while (count_ == 0) {
            if (marks_.empty() && !load_run()) return -1;
            fill_segment();
        }
        // A segment is stored in ascending order, so taking from the end gives the highest start
        // first.
        return buffer_[--count_];
    }

  private:
    static constexpr int k_segment = 256;

    bool load_run() {
        if (upper_ <= 0) return false;
        // Starting two below upper_ keeps run_start below upper_, so each run gives at least one
        // start and upper_ strictly falls; from upper_ - 1 a run could be empty and start at
        // upper_, and the loop in next would never end.
        std::int32_t b = upper_ - 2;
        while (b >= 0 && !ends_character(t_, length_, b, multibyte_))
            --b;
        const std::int32_t run_start = b + 1;
        marks_.push_back(run_start);
        // A mark is pushed before every 256th start, so each segment fits buffer_. Example: a run
        // of 600 starts gives marks at its 1st, 257th and 513th starts, and segments of 88, 256
        // and 256 starts are read highest first.
        int n = 0;
        for (std::int32_t w = run_start; w < upper_;
             w += unit_length(t_ + w, length_ - w, multibyte_)) {
            if (n == k_segment) {
                marks_.push_back(w);
                n = 0;
            }
            ++n;
        }
        segment_end_ = upper_;
        // The next run ends where this one begins; at b == -1 it began at 0, and the walk ends.
        upper_ = run_start;
        return true;
    }

    void fill_segment() {
        const std::int32_t from = marks_.back();
        marks_.pop_back();
        count_ = 0;
        for (std::int32_t w = from; w < segment_end_;
             w += unit_length(t_ + w, length_ - w, multibyte_))
            buffer_[static_cast<std::size_t>(count_++)] = w;
        // The segment below ends at this mark.
        segment_end_ = from;
    }

    const unsigned char* t_;
    std::int32_t length_;
    std::int32_t upper_;
    bool multibyte_;
    std::vector<std::int32_t> marks_;
    std::array<std::int32_t, k_segment> buffer_{};
    int count_ = 0;
    std::int32_t segment_end_ = 0;
};

// The bounds make i == -1 (a head check at p == 1) and i at the last byte count as no CR LF.
inline bool crlf_at(const unsigned char* t, std::int32_t length, std::int32_t i) {
    return i >= 0 && i + 1 < length && t[i] == '\r' && t[i + 1] == '\n';
}

// One pair at exactly position p: the text bytes the match covers, or -1.
std::int32_t pair_match(const c_finddata& d, bool multibyte, const unsigned char* t,
                        std::int32_t length, std::int32_t p) {
    const std::string& s = d.search_bytes();
    const auto n = static_cast<std::int32_t>(s.size());
    // The pattern's byte count is checked against the bytes left from p.
    if (n < 1 || n > length - p) return -1;
    const bool head = d.match_kind == k_find_whole_line || d.match_kind == k_find_line_head;
    const bool tail = d.match_kind == k_find_whole_line || d.match_kind == k_find_line_end;
    // A line-head match must be at the text start or right after a CR LF.
    if (head && p != 0 && !crlf_at(t, length, p - 2)) return -1;
    equiv::t_used used;
    // used.text receives the number of text bytes the match covered.
    if (!equiv::compare_prefix(s.data(), n, reinterpret_cast<const char*>(t) + p, length - p,
                               multibyte, d.ignore_case, d.ignore_width, &used))
        return -1;
    const std::int32_t end = p + used.text;
    // A line-end match must end at the text end or right before a CR LF.
    if (tail && end != length && !crlf_at(t, length, end)) return -1;
    return used.text;
}

// A code above 0xFF is a two-byte character whose high byte comes first; 0x82A0 gives 0x82.
inline unsigned char first_byte_of(std::uint16_t code) {
    return static_cast<unsigned char>(code > 0xFF ? code >> 8 : code);
}

} // namespace

// What a search looks for: the pairs in order, and the bytes a match can
// start with, so that most positions are passed over by one table look-up.
struct c_find::t_plan {
    struct t_entry {
        const c_finddata* pair;
        // The pair whose match is reported; try_at stores this as the match's pair.
        std::int32_t index; // in the word list; -1 for the own pair
    };
    std::vector<t_entry> entries;
    bool multibyte = true;
    // Shortest pattern in bytes; positions beyond length - min_length are never tried.
    std::int32_t min_length = 0;
    std::array<bool, 256> first{};
    // The codes of the characters a match can start with: most candidates
    // that pass the byte table (a common lead byte) stop here.
    std::array<std::uint64_t, 1024> codes{};
    // Number of bytes set in `first`.
    int first_count = 0;
    unsigned char first_byte = 0; // the only one when first_count is 1
    // One pair whose matches are its own bytes (no folding applies): the
    // candidates come from a substring search.
    std::string_view exact;

    // Sets the byte flag and one bit of a 65536-bit set. Example: 0x82A0 sets first[0x82] and bit
    // 32 of codes[522].
    void allow(std::uint16_t code) {
        first[first_byte_of(code)] = true;
        codes[code >> 6] |= std::uint64_t{1} << (code & 63);
    }
    // A trail byte read as a start may pass here; at_character_start rejects it afterwards.
    bool may_start(const unsigned char* t, std::int32_t length, std::int32_t p) const {
        const std::uint16_t code = read_unit(t + p, length - p, multibyte).code;
        return (codes[code >> 6] >> (code & 63)) & 1;
    }

    bool try_at(const unsigned char* t, std::int32_t length, std::int32_t p,
                t_find_match& m) const {
        // Pairs are asked in list order, and the first that matches at p wins.
        for (const t_entry& e : entries) {
            const std::int32_t used = pair_match(*e.pair, multibyte, t, length, p);
            if (used >= 0) {
                m = {true, p, used, e.index};
                return true;
            }
        }
        return false;
    }

    // The first match at a character start from `from` on; `known` is a
    // character start at or before from of the walk the search follows.
    bool scan_down(const unsigned char* t, std::int32_t length, std::int32_t from,
                   std::int32_t& known, t_find_match& m) const {
        const std::int32_t last = length - min_length;
        const std::string_view text(reinterpret_cast<const char*>(t),
                                    static_cast<std::size_t>(length));
        for (std::int32_t c = from; c <= last; ++c) {
            // With one unfolded pattern, the substring search jumps c straight to the next place
            // its bytes occur.
            if (!exact.empty()) {
                const std::size_t at = text.find(exact, static_cast<std::size_t>(c));
                if (at == std::string_view::npos || at > static_cast<std::size_t>(last)) break;
                c = static_cast<std::int32_t>(at);
            } else if (first_count == 1) {
                const void* hit =
                    std::memchr(t + c, first_byte, static_cast<std::size_t>(last - c + 1));
                if (!hit) break;
                c = static_cast<std::int32_t>(static_cast<const unsigned char*>(hit) - t);
            } else {
                while (c <= last && !first[t[c]])
                    ++c;
                if (c > last) break;
            }
            // The cheap code test comes before the character-start test; the latter must see
            // rising values of c, as known only moves forward.
            if (may_start(t, length, c) && at_character_start(t, length, c, multibyte, known) &&
                try_at(t, length, c, m))
                return true;
        }
        return false;
    }

    // The first match at a character start below `upper`, going up.
    bool scan_up(const unsigned char* t, std::int32_t length, std::int32_t upper,
                 t_find_match& m) const {
        const std::int32_t last = length - min_length;
        t_back_walk walk(t, length, upper, multibyte);
        // Starts come highest first, so the first match found is the nearest one below upper.
        for (std::int32_t u; (u = walk.next()) >= 0;) {
            if (u <= last && may_start(t, length, u) && try_at(t, length, u, m)) return true;
        }
        return false;
    }
};

c_find::c_find() = default;
c_find::~c_find() = default;

int c_find::build_plan(t_plan& plan) const {
    plan.entries.clear();
    // In list mode every pair with search bytes is used, keeping its list index; otherwise only
    // the own pair, as index -1.
    if (list_mode) {
        plan.entries.reserve(pairs_.size());
        for (std::size_t i = 0; i < pairs_.size(); ++i)
            if (!pairs_[i]->search_bytes().empty())
                plan.entries.push_back({pairs_[i].get(), static_cast<std::int32_t>(i)});
    } else if (!search_bytes().empty()) {
        plan.entries.push_back({this, -1});
    }
    if (plan.entries.empty()) return k_find_no_pattern;

    plan.multibyte = multibyte;
    plan.first.fill(false);
    plan.codes.fill(0);
    plan.min_length = 0x7FFFFFFF;
    bool folds = false;
    for (const t_plan::t_entry& e : plan.entries) {
        const std::string& s = e.pair->search_bytes();
        const auto n = static_cast<std::int32_t>(s.size());
        plan.min_length = std::min(plan.min_length, n);
        const unsigned fold = equiv::fold_mask(e.pair->ignore_case, e.pair->ignore_width);
        // Only each pattern's first character goes into the tables.
        const t_unit u = read_unit(s.data(), n, multibyte);
        plan.allow(u.code);
        const equiv::t_lookup look = equiv::lookup(u.code);
        // When folding is on and that character has a group, each variant that differs from its
        // own only in bits the fold mask allows is also allowed. Example: fold 1 and variant 0
        // allow variants 0 and 1, not 2 or 3.
        if (fold != 0 && look.found()) {
            const equiv::t_group& g = equiv::g_groups[static_cast<std::size_t>(look.group)];
            for (unsigned v = 0; v < 4; ++v)
                if (g.length[v] != 0 && ((v ^ static_cast<unsigned>(look.variant)) & ~fold) == 0)
                    plan.allow(g.code[v]);
        }
        // Folding changes nothing for a pattern none of whose characters has
        // another form.
        for (std::int32_t i = 0; fold != 0 && i < n && !folds;) {
            const t_unit w = read_unit(s.data() + i, n - i, multibyte);
            folds = equiv::lookup(w.code).found();
            i += w.length;
        }
    }
    plan.first_count = 0;
    // first_byte ends as the highest byte set, which is the only one when first_count is 1.
    for (int b = 0; b < 256; ++b) {
        if (plan.first[static_cast<std::size_t>(b)]) {
            ++plan.first_count;
            plan.first_byte = static_cast<unsigned char>(b);
        }
    }
    // Only one pair with no foldable character may be found through its own bytes; head and tail
    // rules are still checked by try_at.
    plan.exact = plan.entries.size() == 1 && !folds
                     ? std::string_view(plan.entries[0].pair->search_bytes())
                     : std::string_view();
    return 0;
}

int c_find::match_at(const char* text, std::int32_t length, std::int32_t position,
                     t_find_match& m) const {
    m = {};
    // The position must lie inside the text; it is not checked to be a character start.
    if (!text || length <= 0 || position < 0 || position >= length) return k_find_bad_text;
    try {
        t_plan plan;
        if (int r = build_plan(plan); r != 0) return r;
        // Whether or not a pair matches, 0 is returned; m.found tells which.
        plan.try_at(reinterpret_cast<const unsigned char*>(text), length, position, m);
    } catch (const std::bad_alloc&) {
        m = {};
        return k_find_no_memory;
    }
    return 0;
}

int c_find::search(bool up, const char* text, std::int32_t length, std::int32_t start,
                   t_find_match& m) const {
    m = {};
    if (!text || length <= 0 || start < 0) return k_find_bad_text;
    // Upward, start may equal length, to search from the end; downward, it must lie inside the
    // text.
    if (up ? start > length : start >= length) return k_find_bad_text;
    try {
        t_plan plan;
        if (int r = build_plan(plan); r != 0) return r;
        const auto* t = reinterpret_cast<const unsigned char*>(text);
        if (up) {
            plan.scan_up(t, length, start, m);
        } else {
            // start is taken to be a character start.
            std::int32_t known = start;
            plan.scan_down(t, length, start, known, m);
        }
    } catch (const std::bad_alloc&) {
        m = {};
        return k_find_no_memory;
    }
    return 0;
}

int c_find::find_next(bool up, const char* text, std::int32_t length, std::int32_t selection_start,
                      std::int32_t selection_length, t_find_match& m) const {
    m = {};
    if (!text || length <= 0 || selection_start < 0 || selection_length < 0 ||
        selection_start > length - selection_length)
        return k_find_bad_text;
    if (!up) {
        // Downward: from the selection's end, then, if nothing is found, once more from 0.
        // Example: a selection of 3 bytes at 10 searches from 13, then from 0.
        const std::int32_t start = selection_start + selection_length;
        if (start < length) {
            if (int r = search(false, text, length, start, m); r != 0 || m.found) return r;
            // From 0 the first search already covered the whole text, so there is nothing to
            // repeat.
            if (start == 0) return 0; // the whole text was searched
        }
        return search(false, text, length, 0, m);
    }
    // Upward: below the selection's start, then from the text end; at start 0 only the second
    // search runs.
    if (selection_start > 0) {
        if (int r = search(true, text, length, selection_start, m); r != 0 || m.found) return r;
        if (selection_start == length) return 0;
    }
    return search(true, text, length, length, m);
}

int c_find::selection_matches(const char* text, std::int32_t length, std::int32_t selection_start,
                              std::int32_t selection_length, t_find_match& m) const {
    m = {};
    if (!text || length <= 0 || selection_start < 0 || selection_length < 0 ||
        selection_start > length - selection_length)
        return k_find_bad_text;
    try {
        t_plan plan;
        if (int r = build_plan(plan); r != 0) return r;
        // An empty selection matches no pair but still reports a list without a pattern first.
        if (selection_length == 0) return 0;
        // Every pair is asked: the first that covers the selection exactly.
        for (const t_plan::t_entry& e : plan.entries) {
            if (pair_match(*e.pair, multibyte, reinterpret_cast<const unsigned char*>(text), length,
                           selection_start) == selection_length) {
                m = {true, selection_start, selection_length, e.index};
                return 0;
            }
        }
    } catch (const std::bad_alloc&) {
        m = {};
        return k_find_no_memory;
    }
    return 0;
}

int c_find::find_forward(const char* text, std::int32_t length, std::int32_t position, bool& found,
                         std::int32_t& match_start, std::int32_t& match_length, int& word) {
    found = false;
    match_start = 0;
    match_length = 0;
    word = 0;
    if (!text || length <= 0 || position < 0 || position >= length) return k_find_bad_text;
    try {
        // A job asks from 0 first and then from each match's end: the plan
        // is made once per job.
        if (position == 0 || !job_plan_ || text != job_text_ || length != job_length_) {
            if (!job_plan_) job_plan_ = std::make_unique<t_plan>();
            // Cleared before building, so a failed build does not leave the cache looking valid
            // for this text.
            job_text_ = nullptr;
            if (int r = build_plan(*job_plan_); r != 0) return r;
            job_text_ = text;
            job_length_ = length;
        }
        std::int32_t known = position;
        t_find_match m;
        if (job_plan_->scan_down(reinterpret_cast<const unsigned char*>(text), length, position,
                                 known, m)) {
            found = true;
            match_start = m.start;
            match_length = m.length;
            // The own pair's -1 is reported as word 0.
            word = m.pair >= 0 ? m.pair : 0;
        }
    } catch (const std::bad_alloc&) {
        job_text_ = nullptr;
        return k_find_no_memory;
    }
    return 0;
}

void c_find::replacement(int word, const char*& bytes, std::int32_t& length) const {
    const std::string* r = &replacement_bytes();
    // A pair's own replacement is used only in list mode with replace_each and a word inside the
    // list; otherwise the own replacement. The pointer is into that string.
    if (list_mode && replace_each && word >= 0 && word < pair_count())
        r = &pairs_[static_cast<std::size_t>(word)]->replacement_bytes();
    bytes = r->data();
    length = static_cast<std::int32_t>(r->size());
}

// Finds the line holding position. Example: in "ab\r\ncd", position 4 gives start 4 and span 2;
// position 2, at the CR, gives start 0 and span 4, the CR LF included. CR LF is only looked for at
// character starts.
int find_line_span(const char* text, std::int32_t length, std::int32_t position,
                   std::int32_t& start, std::int32_t& span, bool multibyte) {
    start = 0;
    span = 0;
    if (!text || length < 0 || position < 0 || position > length) return -1;
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    try {
        t_back_walk walk(t, length, position, multibyte);
        for (std::int32_t u; (u = walk.next()) >= 0;) {
            // The CR LF must lie wholly before position, so one that position splits is not taken
            // as the line's beginning.
            if (u + 2 <= position && crlf_at(t, length, u)) {
                start = u + 2;
                break;
            }
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    std::int32_t end = length;
    for (std::int32_t w = start; w < length; w += unit_length(t + w, length - w, multibyte)) {
        if (crlf_at(t, length, w)) {
            end = w + 2;
            break;
        }
    }
    span = end - start;
    return 0;
}

// ---- word list

c_finddata* c_find::pair(std::int32_t index) {
    return index >= 0 && index < pair_count() ? pairs_[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

const c_finddata* c_find::pair(std::int32_t index) const {
    return index >= 0 && index < pair_count() ? pairs_[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

// Takes ownership: -1 no pair, -3 no search bytes, -2 the list could not grow.
int c_find::add_pair(std::unique_ptr<c_finddata> pair) {
    if (!pair) return -1;
    if (pair->search_bytes().empty()) return -3;
    try {
        pairs_.push_back(std::move(pair));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

int c_find::remove_pair(std::int32_t index) {
    if (index < 0 || index >= pair_count()) return -1;
    pairs_.erase(pairs_.begin() + index);
    return 0;
}

void c_find::clear_list() {
    pairs_.clear();
}

// ---- histories

namespace {

int set_history_max(std::unique_ptr<c_strings4x>& history, std::int32_t& maximum,
                    std::int32_t value) {
    // The new maximum is stored before the history is rebuilt, so it stays set even when -4 is
    // returned; a history not yet created just gets this maximum later.
    if (value < 1 || value > c_find::k_history_limit) return -1;
    maximum = value;
    if (!history || history->maximum() == value) return 0;
    std::unique_ptr<c_strings4x> fresh(new (std::nothrow) c_strings4x(true, value, true));
    if (!fresh) return -4;
    // Oldest first, so that the newest ends up in front.
    for (std::int32_t i = std::min(history->count(), value) - 1; i >= 0; --i)
        if (fresh->add(history->entry(i), history->entry_length(i)) != 0) return -4;
    history = std::move(fresh);
    return 0;
}

int add_history(std::unique_ptr<c_strings4x>& history, std::int32_t maximum,
                std::string_view text) {
    if (text.empty()) return -1;
    // The history is created at its first entry, with the current maximum.
    if (!history) {
        history.reset(new (std::nothrow) c_strings4x(true, maximum, true));
        if (!history) return -4;
    }
    return history->add_text(text) == 0 ? 0 : -4;
}

} // namespace

int c_find::set_find_history_max(std::int32_t maximum) {
    return set_history_max(find_history_, find_history_max_, maximum);
}

int c_find::set_replace_history_max(std::int32_t maximum) {
    return set_history_max(replace_history_, replace_history_max_, maximum);
}

int c_find::add_find_history(std::string_view text) {
    return add_history(find_history_, find_history_max_, text);
}

int c_find::add_replace_history(std::string_view text) {
    return add_history(replace_history_, replace_history_max_, text);
}

int c_find::move_history_entry(int history, std::int32_t from, std::int32_t to) {
    // 0 selects the find history, 1 the replace history; anything else, or a missing history,
    // gives -1.
    c_strings4x* h = history == 0   ? find_history_.get()
                     : history == 1 ? replace_history_.get()
                                    : nullptr;
    if (!h || from < 0 || to < 0 || from >= h->count() || to >= h->count()) return -1;
    return h->move_entry(from, to) == 0 ? 0 : -1;
}

void c_find::read_settings(t_find_settings_store& store) {
    std::int32_t maximum = find_history_max_;
    store.read_int("FindHistMax", maximum);
    // A value out of range is rejected by set_find_history_max, leaving the maximum as it was.
    set_find_history_max(maximum);
    maximum = replace_history_max_;
    store.read_int("RepHistMax", maximum);
    set_replace_history_max(maximum);

    auto read_history = [&](const char* count_key, const char* entry_format, auto add) {
        std::int32_t count = 0;
        store.read_int(count_key, count);
        // The count is capped at k_history_limit; keys are numbered with two digits, so entry 3 is
        // read from "FindHist03". Empty entries are skipped.
        count = std::min(count, k_history_limit);
        // Entry 00 is the newest: adding from the oldest restores the order.
        for (std::int32_t i = count - 1; i >= 0; --i) {
            char key[32];
            std::snprintf(key, sizeof key, entry_format, static_cast<int>(i));
            std::string entry;
            store.read_string(key, entry);
            if (!entry.empty()) add(entry);
        }
    };
    read_history("FindHistCount", "FindHist%02d",
                 [this](const std::string& e) { add_find_history(e); });
    read_history("RepHistCount", "RepHist%02d",
                 [this](const std::string& e) { add_replace_history(e); });

    std::string file;
    store.read_string("FindDataFile", file);
    // The data file name is replaced only by a non-empty stored value.
    if (!file.empty()) data_file = std::move(file);
}

int c_find::write_settings(t_find_settings_store& store) const {
    int failed = 0;
    // Every write is attempted; any failure makes the result -1.
    auto check = [&](int r) {
        if (r != 0) failed = -1;
    };
    check(store.write_int("FindHistMax", find_history_max_));
    check(store.write_int("RepHistMax", replace_history_max_));
    auto write_history = [&](const c_strings4x* h, const char* count_key,
                             const char* entry_format) {
        // An empty or missing history writes nothing, not even its count.
        if (!h || h->count() <= 0) return;
        check(store.write_int(count_key, h->count()));
        for (std::int32_t i = 0; i < h->count(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, entry_format, static_cast<int>(i));
            check(store.write_string(
                key, std::string_view(h->entry(i), static_cast<std::size_t>(h->entry_length(i)))));
        }
    };
    write_history(find_history_.get(), "FindHistCount", "FindHist%02d");
    write_history(replace_history_.get(), "RepHistCount", "RepHist%02d");
    if (!data_file.empty()) check(store.write_string("FindDataFile", data_file));
    return failed;
}
