/*
 * Turns a keyword set into a match plan and tests lines against it. t_matchplan::build runs
 * prepare_word on each keyword of each group. prepare_word decides whether the key can be searched
 * as plain bytes or must be compared unit by unit under case or width folding, and picks the byte
 * searches (t_bytefinder) that any matching line must contain. The group whose searches cost least
 * supplies filters_, and euc_filters_ holds an EUC-JP copy of them. examine accepts a line only
 * when every group has a hit of a non-excluded keyword and no excluded keyword hits, and it
 * collects every non-overlapping occurrence. t_bytefinder first tests a needle's two rarest bytes,
 * sixteen starts at a time where SSE2 is available.
 */
#include "grep/grep_match.h"

#include "textcode/char_unit.h"
#include "textcode/code_kinds.h"
#include "textcode/convert.h"
#include "textcode/equivalence.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace grepmatch {

namespace {

// How common a byte is in Japanese Shift-JIS and ASCII text (higher: more
// common). Only the order matters: the rarest bytes of a needle are the ones
// tested first.
int byte_rank(unsigned char b) {
    // The tests overlap, so the first that holds decides: 0x81 gets 250 here even though it also
    // lies in the 0x40..0xFC range tested last.
    if (b == 0x81 || b == 0x82 || b == 0x83) return 250; // symbols, kana
    if (b == ' ' || b == '/' || b == '\t') return 240;
    if (b >= 'a' && b <= 'z') return 200;
    if (b >= 0x88 && b <= 0x9F) return 160; // kanji lead bytes
    if (b >= 0xE0 && b <= 0xEA) return 150;
    if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) return 150;
    if (b >= 0x21 && b <= 0x7E) return 140; // ASCII punctuation
    if (b >= 0x40 && b <= 0xFC) return 100; // trail bytes spread over many values
    return 50;
}

} // namespace

// ---- t_bytefinder

namespace {

// Setting bit 5 folds 'A'..'Z' onto 'a'..'z', so this holds exactly for 0x41..0x5A and 0x61..0x7A.
inline bool is_ascii_letter(unsigned char b) {
    const unsigned char lower = b | 0x20;
    return lower >= 'a' && lower <= 'z';
}

} // namespace

// Chooses the two probe positions that find tests before a full compare. A needle shorter than two
// bytes keeps both probes at 0, and case blindness is kept only when the needle holds an ASCII
// letter.
void t_bytefinder::set(std::string_view needle, bool ascii_case) {
    needle_.assign(needle);
    ascii_case_ = false;
    if (ascii_case)
        for (char c : needle_)
            ascii_case_ = ascii_case_ || is_ascii_letter(static_cast<unsigned char>(c));
    const auto n = static_cast<std::int32_t>(needle_.size());
    probe1_ = probe2_ = 0;
    if (n < 2) return;
    auto rank = [&](std::int32_t i) { return byte_rank(static_cast<unsigned char>(needle_[i])); };
    // Later bytes win ties: the last byte of a Japanese word is a trail byte.
    std::int32_t a = n - 1;
    // Scanning down with a strict comparison, the latest of equally rare bytes stays chosen. In
    // "x/", 'x' ranks 200 and '/' ranks 240, so a becomes 0 and b becomes 1.
    for (std::int32_t i = n - 1; i >= 0; --i)
        if (rank(i) < rank(a)) a = i;
    // b starts on a position other than a, so the two probes always differ when n is at least 2.
    std::int32_t b = a == n - 1 ? n - 2 : n - 1;
    for (std::int32_t i = n - 1; i >= 0; --i)
        if (i != a && rank(i) < rank(b)) b = i;
    probe1_ = a;
    probe2_ = b;
}

// Needs needle_.size() readable bytes at at. A case-blind byte matches when it equals the needle
// byte or when the needle byte is a letter and the two differ only in bit 5.
bool t_bytefinder::equal_at(const unsigned char* at) const {
    const auto* needle = reinterpret_cast<const unsigned char*>(needle_.data());
    if (!ascii_case_) return std::memcmp(at, needle, needle_.size()) == 0;
    for (std::size_t i = 0; i < needle_.size(); ++i) {
        const unsigned char a = at[i];
        const unsigned char b = needle[i];
        if (a != b && !(is_ascii_letter(b) && (a | 0x20) == (b | 0x20))) return false;
    }
    return true;
}

// Returns the first start in [from, end - n] where the needle occurs, or -1 when there is none or
// the range is shorter than the needle.
std::int64_t t_bytefinder::find(const unsigned char* hay, std::int64_t from,
                                std::int64_t end) const {
    const auto n = static_cast<std::int64_t>(needle_.size());
    if (n == 0 || from < 0 || end - from < n) return -1;
    const auto* needle = reinterpret_cast<const unsigned char*>(needle_.data());
    // A one-byte exact needle is just a memchr; a one-byte case-blind needle falls through, with
    // both probes at 0.
    if (n == 1 && !ascii_case_) {
        const void* p = std::memchr(hay + from, needle[0], static_cast<std::size_t>(end - from));
        return p ? static_cast<const unsigned char*>(p) - hay : -1;
    }
    // A letter probe of a case-blind needle is compared with bit 5 set on
    // both sides, which joins exactly its two cases.
    const unsigned char m1 = ascii_case_ && is_ascii_letter(needle[probe1_]) ? 0x20 : 0;
    const unsigned char m2 = ascii_case_ && is_ascii_letter(needle[probe2_]) ? 0x20 : 0;
    const unsigned char b1 = needle[probe1_] | m1;
    const unsigned char b2 = needle[probe2_] | m2;
    const std::int64_t last = end - n; // the last possible start
    std::int64_t p = from;
#if defined(__SSE2__)
    // The furthest probe bounds the loads: at p + reach + 16 <= end, both 16-byte reads stay below
    // end.
    const std::int64_t reach = probe1_ > probe2_ ? probe1_ : probe2_;
    const __m128i v1 = _mm_set1_epi8(static_cast<char>(b1));
    const __m128i v2 = _mm_set1_epi8(static_cast<char>(b2));
    const __m128i f1 = _mm_set1_epi8(static_cast<char>(m1));
    const __m128i f2 = _mm_set1_epi8(static_cast<char>(m2));
    // Sixteen starts at a time while both 16-byte loads stay inside the text.
    while (p + reach + 16 <= end) {
        const __m128i x1 =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + p + probe1_)), f1);
        const __m128i x2 =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + p + probe2_)), f2);
        // Bit k is set when start p + k has both probe bytes right.
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x1, v1), _mm_cmpeq_epi8(x2, v2))));
        while (mask != 0) {
            // Bits are taken lowest first, so the earliest start is returned. q can still exceed
            // last, because the probes may fit while the whole needle would run past end.
            const std::int64_t q = p + __builtin_ctz(mask);
            if (q <= last && equal_at(hay + q)) return q;
            mask &= mask - 1;
        }
        p += 16;
    }
#endif
    // With an exact first probe, memchr jumps to the next place its byte occurs. The span last - p
    // + 1 covers the probe positions of every start up to last.
    if (m1 == 0) {
        for (; p <= last; ++p) {
            const void* hit =
                std::memchr(hay + p + probe1_, b1, static_cast<std::size_t>(last - p + 1));
            if (!hit) return -1;
            // The start is recovered from the probe's position, and the loop's ++p resumes just
            // after it.
            p = static_cast<const unsigned char*>(hit) - hay - probe1_;
            if ((hay[p + probe2_] | m2) == b2 && equal_at(hay + p)) return p;
        }
        return -1;
    }
    // A case-blind letter probe cannot use memchr, so each start is tested byte by byte.
    for (; p <= last; ++p)
        if ((hay[p + probe1_] | m1) == b1 && (hay[p + probe2_] | m2) == b2 && equal_at(hay + p))
            return p;
    return -1;
}

// ---- preparing keywords

namespace {

// The codes that compare equal to the unit under the folding, itself first.
void unit_forms(std::uint16_t code, unsigned fold, std::vector<std::uint16_t>& out) {
    // The unit itself is always first, and fold 0 adds nothing to it.
    out.assign(1, code);
    if (fold == 0) return;
    const equiv::t_lookup f = equiv::lookup(code);
    if (!f.found()) return;
    const equiv::t_group& g = equiv::g_groups[static_cast<std::size_t>(f.group)];
    // A variant joins when it differs from the unit's own variant only in bits that fold allows
    // and the group has it. With fold 1 and own variant 2, only variant 3 (difference 1) joins;
    // variants 0 and 1 need bit 2 in fold.
    for (int v = 0; v < 4; ++v) {
        const unsigned diff = static_cast<unsigned>(v ^ f.variant);
        if (v != f.variant && g.length[v] != 0 && (diff & ~fold) == 0) out.push_back(g.code[v]);
    }
}

std::string code_bytes(std::uint16_t code) {
    // A code above 0xFF is a two-byte unit, written high byte first.
    if (code > 0xFF) return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    return std::string(1, static_cast<char>(code));
}

// Cost of looking for a string (lower: fewer false starts).
int search_cost(const t_bytefinder& f) {
    // A one-byte search stops at far more false starts than a longer one, so it costs 4 against 1.
    return f.length() >= 2 ? 1 : 4;
}

struct t_keyunit {
    // The unit's byte offset in the key and its byte length.
    std::int32_t at;
    std::int32_t length;
    std::vector<std::uint16_t> forms;
    bool case_only; // its forms are itself and at most its other ASCII case
};

void prepare_word(const c_grepword& w, bool multibyte, t_wordplan& out) {
    out.kind = w.match_kind;
    out.exclude = w.exclude != 0;
    out.ignore_case = w.ignore_case != 0;
    out.ignore_width = w.ignore_width != 0;
    out.multibyte = multibyte;
    out.key.assign(w.search_key());
    const std::string& key = out.key;
    const auto n = static_cast<std::int32_t>(key.size());
    // An empty key, a kind outside k_grep_whole..k_grep_any, or a key holding CR, LF or a zero
    // byte is marked never, and find_word never reports such a word.
    out.never = n == 0 || out.kind < k_grep_whole || out.kind > k_grep_any ||
                key.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
    if (out.never) return;

    const unsigned fold = equiv::fold_mask(out.ignore_case, out.ignore_width);
    const auto* s = reinterpret_cast<const unsigned char*>(key.data());
    std::vector<t_keyunit> units;
    out.exact = true;
    // Splits the key into units; exact stays set only while no unit has another form under the
    // folding.
    for (std::int32_t i = 0; i < n;) {
        const t_unit u = read_unit(s + i, n - i, multibyte);
        t_keyunit k{i, u.length, {}, false};
        unit_forms(u.code, fold, k.forms);
        const bool letter = u.code < 0x80 && is_ascii_letter(static_cast<unsigned char>(u.code));
        // Holds when the unit has no other form, or its only other form is the other case of the
        // same ASCII letter.
        k.case_only =
            k.forms.size() == 1 || (k.forms.size() == 2 && letter && k.forms[1] == (u.code ^ 0x20));
        out.exact = out.exact && k.forms.size() == 1;
        units.push_back(std::move(k));
        i += u.length;
    }

    // An unfolded key is found with a plain byte search, and that same key is the line filter.
    if (out.exact) {
        out.finder.set(key);
        const t_keyunit& tail = units.back();
        // tail_fits uses these to reject a match whose last byte would join the byte after it.
        if (tail.length == 1) {
            out.tail_lead = multibyte && is_lead_byte(s[tail.at]);
            out.tail_kana = is_hankaku_kana(s[tail.at]);
        }
        out.pre.resize(1);
        out.pre[0].set(key);
        return;
    }
    // find_folded only compares at positions whose byte can begin a form of the first unit.
    for (std::uint16_t c : units.front().forms)
        out.first[static_cast<unsigned char>(code_bytes(c)[0])] = true;

    // Candidate lines: every matching line holds the longest run of units
    // that compare only with themselves or their other ASCII case; failing
    // that, one of the forms of the unit whose forms are cheapest to find.
    std::int32_t best_at = 0, best_len = 0;
    // Finds the longest run of case_only units in bytes. For a key "AB" followed by a unit with a
    // width form, the run is "AB" (2 bytes), searched case-blind.
    for (std::size_t i = 0; i < units.size();) {
        if (!units[i].case_only) {
            ++i;
            continue;
        }
        std::size_t j = i;
        std::int32_t len = 0;
        for (; j < units.size() && units[j].case_only; ++j)
            len += units[j].length;
        if (len > best_len) {
            best_at = units[i].at;
            best_len = len;
        }
        i = j;
    }
    if (best_len >= 2) {
        out.pre.resize(1);
        out.pre[0].set(std::string_view(key).substr(static_cast<std::size_t>(best_at),
                                                    static_cast<std::size_t>(best_len)),
                       true);
        return;
    }
    // With no run of two bytes, the filter is the forms of one unit, chosen by least summed cost,
    // with the earliest unit kept on ties.
    int best_cost = 0;
    for (const auto& u : units) {
        std::vector<t_bytefinder> alternatives;
        for (std::uint16_t c : u.forms) {
            // The two cases of a letter are one case-blind search.
            const bool upper =
                c < 0x80 && is_ascii_letter(static_cast<unsigned char>(c)) && (c & 0x20) == 0;
            // An uppercase form is dropped when its lowercase form is present, since the
            // case-blind search of the lowercase covers both. Forms 'A', 'a' and a two-byte form
            // give alternatives 'a' (4) and the two-byte one (1), cost 5.
            if (upper && std::find(u.forms.begin(), u.forms.end(),
                                   static_cast<std::uint16_t>(c | 0x20)) != u.forms.end())
                continue;
            alternatives.emplace_back();
            alternatives.back().set(code_bytes(c), true);
        }
        int cost = 0;
        for (const auto& a : alternatives)
            cost += search_cost(a);
        if (out.pre.empty() || cost < best_cost) {
            best_cost = cost;
            out.pre = std::move(alternatives);
        }
    }
}

// The Shift-JIS bytes in EUC-JP: true on success.
bool to_euc(const std::string& sjis, std::string& out) {
    // The buffer allows two output bytes per input byte plus slack; line ends pass through
    // unchanged.
    std::string block(sjis.size() * 2 + 16, '\0');
    t_text_sink sink(block.data(), static_cast<std::int32_t>(block.size()));
    if (convert_codes(sjis.data(), static_cast<std::int32_t>(sjis.size()), k_code_sjis, k_code_euc,
                      k_eol_keep, sink) != 0)
        return false;
    block.resize(static_cast<std::size_t>(sink.written()));
    out.swap(block);
    // Fails on a conversion error and also on an empty result.
    return !out.empty();
}

} // namespace

// Rebuilds the whole plan: 0, or -2 when memory runs out. Null groups and null words are skipped.
int t_matchplan::build(const c_grepwords& set, bool multibyte) {
    groups_.clear();
    filters_.clear();
    euc_filters_.clear();
    impossible_ = false;
    try {
        for (std::int32_t i = 0; i < set.count(); ++i) {
            const c_grepwords* g = set.group(i);
            if (!g) continue;
            t_groupplan gp;
            for (std::int32_t j = 0; j < g->count(); ++j) {
                const c_grepword* w = g->word(j);
                if (!w) continue;
                t_wordplan wp;
                prepare_word(*w, multibyte, wp);
                gp.words.push_back(std::move(wp));
            }
            groups_.push_back(std::move(gp));
        }

        // Candidate lines come from the group whose keywords are cheapest to
        // look for: every matching line has a hit of one of them.
        std::int32_t anchor = -1;
        int best_cost = 0;
        // A group is usable only if it has a keyword that is neither an exclusion nor never.
        for (std::size_t i = 0; i < groups_.size(); ++i) {
            int cost = 0;
            bool usable = false;
            for (const auto& w : groups_[i].words) {
                if (w.exclude || w.never) continue;
                usable = true;
                for (const auto& f : w.pre)
                    cost += search_cost(f);
            }
            if (!usable) {
                // examine can never accept a line here, because such a group never yields a
                // non-excluded hit. filters_ stays empty.
                impossible_ = true; // a group of exclusions or empty keywords
                return 0;
            }
            if (anchor < 0 || cost < best_cost) {
                anchor = static_cast<std::int32_t>(i);
                best_cost = cost;
            }
        }
        // Reached only when the set has no group; examine then returns 0 for every line.
        if (anchor < 0) {
            impossible_ = true; // no group
            return 0;
        }
        // filters_ points into groups_, so those pointers hold only while groups_ is left
        // unchanged until the next build.
        for (const auto& w : groups_[static_cast<std::size_t>(anchor)].words) {
            if (w.exclude || w.never) continue;
            for (const auto& f : w.pre)
                filters_.push_back(&f);
        }
        for (const t_bytefinder* f : filters_) {
            std::string euc;
            // The EUC-JP filters are all or nothing: one needle that fails to convert empties the
            // list.
            if (!to_euc(f->needle(), euc)) {
                euc_filters_.clear();
                break;
            }
            euc_filters_.emplace_back();
            euc_filters_.back().set(euc, f->ascii_case());
        }
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

// ---- finding

namespace {

bool tail_fits(const t_wordplan& w, const unsigned char* line, std::int32_t length,
               std::int32_t at) {
    // end is the byte just after the match.
    const std::int32_t end = at + static_cast<std::int32_t>(w.key.size());
    if (end >= length) return true; // nothing follows that a unit could take in
    // A trailing lead byte would pair with the next byte into a two-byte unit, so the match would
    // split a character.
    if (w.tail_lead) return false;
    if (w.tail_kana && (line[end] == k_voiced_mark || line[end] == k_semivoiced_mark)) return false;
    return true;
}

// Assumes from is a unit start.
std::int32_t find_exact(const t_wordplan& w, const unsigned char* line, std::int32_t length,
                        std::int32_t from, std::int32_t& used) {
    // boundary advances unit by unit and never moves back, so a byte hit inside a two-byte unit is
    // skipped. In lead, trail with trail equal to the key's first byte, q is 1 while boundary goes
    // from 0 to 2.
    std::int32_t boundary = from; // a known unit start at or before every candidate
    std::int64_t q = from;
    while ((q = w.finder.find(line, q, length)) >= 0) {
        while (boundary < q)
            boundary += unit_length(line + boundary, length - boundary, w.multibyte);
        if (boundary == q && tail_fits(w, line, length, static_cast<std::int32_t>(q))) {
            used = static_cast<std::int32_t>(w.key.size());
            return static_cast<std::int32_t>(q);
        }
        ++q;
    }
    return -1;
}

std::int32_t find_folded(const t_wordplan& w, const unsigned char* line, std::int32_t length,
                         std::int32_t from, std::int32_t& used) {
    const auto k = static_cast<std::int32_t>(w.key.size());
    // Steps whole units, so comparisons start only on unit starts.
    for (std::int32_t p = from; p <= length - k;
         p += unit_length(line + p, length - p, w.multibyte)) {
        if (!w.first[line[p]]) continue;
        equiv::t_used u;
        if (equiv::compare_prefix(w.key.data(), k, reinterpret_cast<const char*>(line + p),
                                  length - p, w.multibyte, w.ignore_case, w.ignore_width, &u)) {
            // The matched text length comes from the comparison, because folded forms can differ
            // in byte count from the key.
            used = u.text;
            return p;
        }
    }
    return -1;
}

} // namespace

std::int32_t find_word(const t_wordplan& w, const unsigned char* line, std::int32_t length,
                       std::int32_t from, std::int32_t& used) {
    used = 0;
    // from must lie inside the line; an empty line never matches.
    if (w.never || from < 0 || from >= length) return -1;
    if (w.kind != k_grep_any) {
        // Kinds other than k_grep_any compare against the line as a whole, so they are tried only
        // from 0 and give at most one hit.
        if (from != 0) return -1;
        const int r = equiv::match(w.kind, w.key.data(), static_cast<std::int32_t>(w.key.size()),
                                   reinterpret_cast<const char*>(line), length, w.multibyte,
                                   w.ignore_case, w.ignore_width, &used);
        return r >= 0 ? r : -1;
    }
    return w.exact ? find_exact(w, line, length, from, used)
                   : find_folded(w, line, length, from, used);
}

// Returns 1 to accept a line, 0 to reject it, or -2 out of memory. hits receives the accepted
// line's hits, by group, then word, then position.
int t_matchplan::examine(const unsigned char* line, std::int32_t length,
                         std::vector<t_grephit>& hits) const {
    hits.clear();
    try {
        for (const auto& g : groups_) {
            bool found = false;
            for (const auto& w : g.words) {
                std::int32_t used = 0;
                std::int32_t at = find_word(w, line, length, 0, used);
                if (at < 0) continue;
                // One excluded keyword found anywhere rejects the line, even after other hits were
                // collected.
                if (w.exclude) return 0;
                found = true;
                hits.push_back({at, used});
                if (w.kind != k_grep_any) continue;
                // Every further occurrence, searching on just after each hit.
                for (std::int32_t next = at + used; next < length; next = at + used) {
                    at = find_word(w, line, length, next, used);
                    if (at < 0) break;
                    hits.push_back({at, used});
                }
            }
            // A group without a hit rejects the line, and later groups are not tried.
            if (!found) return 0;
        }
    } catch (const std::bad_alloc&) {
        return -2;
    }
    // No groups means no line matches.
    return groups_.empty() ? 0 : 1;
}

} // namespace grepmatch
