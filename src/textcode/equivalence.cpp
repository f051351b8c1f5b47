/*
 * Implements the equivalence-based comparisons and match kinds on one template walk, plus the
 * width conversion of a single unit. Every comparison funnels into walk, which reads units from
 * both sides in step with read_unit and tests each pair with equivalent_codes under the fold mask;
 * only the rule for running out differs. match checks its arguments and byte lengths first, then
 * picks where in the text to start the walk. convert_unit looks a code up in g_index and g_groups
 * and writes the chosen form's bytes.
 */
#include "textcode/equivalence.h"

namespace equiv {
namespace {

// prefix: the pattern must run out first or with the text; whole: both must run out together;
// shorter: either may run out first.
enum class e_end { prefix, whole, shorter };

// The one walk behind every comparison: units of both sides in step, each
// pair equivalent; `End` decides what counts as success when a side runs out.
template <e_end End>
inline bool walk(const unsigned char* p, std::int32_t pn, const unsigned char* t, std::int32_t tn,
                 bool multibyte, unsigned fold, t_used* used) noexcept {
    std::int32_t i = 0;
    std::int32_t j = 0;
    bool ok = false;
    for (;;) {
        // The pattern's end is tested before the text's, so when both run out at once every kind
        // succeeds.
        if (i >= pn) {
            ok = End != e_end::whole || j >= tn;
            break;
        }
        if (j >= tn) {
            ok = End == e_end::shorter;
            break;
        }
        const t_unit a = read_unit(p + i, pn - i, multibyte);
        const t_unit b = read_unit(t + j, tn - j, multibyte);
        // A mismatch leaves ok false, and i and j still point at the failing pair.
        if (!equivalent_codes(a.code, b.code, fold)) break;
        i += a.length;
        j += b.length;
    }
    // After a success this is the byte length each side used, which can differ when widths differ.
    if (used) *used = {i, j};
    return ok;
}

template <e_end End>
bool compare(const char* p, std::int32_t pn, const char* t, std::int32_t tn, bool multibyte,
             bool ignore_case, bool ignore_width, t_used* used) noexcept {
    // A null side becomes empty rather than being read, so a null pattern matches any text as a
    // prefix.
    if (!p) pn = 0;
    if (!t) tn = 0;
    return walk<End>(reinterpret_cast<const unsigned char*>(p), pn,
                     reinterpret_cast<const unsigned char*>(t), tn, multibyte,
                     fold_mask(ignore_case, ignore_width), used);
}

} // namespace

bool compare_prefix(const char* pattern, std::int32_t pattern_len, const char* text,
                    std::int32_t text_len, bool multibyte, bool ignore_case, bool ignore_width,
                    t_used* used) noexcept {
    return compare<e_end::prefix>(pattern, pattern_len, text, text_len, multibyte, ignore_case,
                                  ignore_width, used);
}

bool compare_whole(const char* pattern, std::int32_t pattern_len, const char* text,
                   std::int32_t text_len, bool multibyte, bool ignore_case, bool ignore_width,
                   t_used* used) noexcept {
    return compare<e_end::whole>(pattern, pattern_len, text, text_len, multibyte, ignore_case,
                                 ignore_width, used);
}

bool compare_to_shorter_end(const char* a, std::int32_t a_len, const char* b, std::int32_t b_len,
                            bool multibyte, bool ignore_case, bool ignore_width,
                            t_used* used) noexcept {
    return compare<e_end::shorter>(a, a_len, b, b_len, multibyte, ignore_case, ignore_width, used);
}

int match(int kind, const char* pattern, std::int32_t pattern_len, const char* text,
          std::int32_t text_len, bool multibyte, bool ignore_case, bool ignore_width,
          std::int32_t* text_used) noexcept {
    // Zeroed first so that every early error return leaves a defined value.
    if (text_used) *text_used = 0;
    if (!pattern || !text) return k_match_missing;
    if (kind < match_equals || kind > match_contains) return k_match_bad_kind;
    // Empty inputs are refused here, before the kind-specific length checks.
    if (pattern_len <= 0 || text_len <= 0) return k_match_empty;

    const auto* p = reinterpret_cast<const unsigned char*>(pattern);
    const auto* t = reinterpret_cast<const unsigned char*>(text);
    const unsigned fold = fold_mask(ignore_case, ignore_width);
    t_used used;
    std::int32_t at = 0;
    bool found = false;
    switch (kind) {
    case match_equals:
        // With both sides of equal byte length and folding across widths, only forms of the same
        // byte length can ever match.
        if (text_len != pattern_len) return k_match_length;
        found = walk<e_end::whole>(p, pattern_len, t, text_len, multibyte, fold, &used);
        break;
    case match_starts_with:
        if (text_len < pattern_len) return k_match_length;
        found = walk<e_end::prefix>(p, pattern_len, t, text_len, multibyte, fold, &used);
        break;
    case match_ends_with:
        if (text_len < pattern_len) return k_match_length;
        // For a 10-byte text and a 4-byte pattern the tail starts at byte 6; if byte 6 is the
        // second byte of a unit, the match is refused.
        at = text_len - pattern_len;
        if (unit_boundary_at_or_before(text, text_len, at, multibyte) != at)
            return k_match_boundary;
        // The tail must be used up too: a full-width pattern unit can match a
        // half-width text unit, and a match that leaves text after it does
        // not end the text.
        found = walk<e_end::whole>(p, pattern_len, t + at, pattern_len, multibyte, fold, &used);
        break;
    case match_contains:
        // Start positions advance by whole units, and the last start leaves pattern_len bytes, so
        // a match shorter in bytes than the pattern near the end is not tried.
        for (const std::int32_t last = text_len - pattern_len; at <= last;
             at += unit_length(t + at, text_len - at, multibyte)) {
            found =
                walk<e_end::prefix>(p, pattern_len, t + at, text_len - at, multibyte, fold, &used);
            if (found) break;
        }
        break;
    }
    if (!found) return k_match_none;
    if (text_used) *text_used = used.text;
    // For equals and starts with the offset is always 0.
    return at;
}

int convert_unit(std::uint16_t code, int direction, unsigned categories,
                 t_unit_bytes& out) noexcept {
    // Cleared so that every error return leaves an empty result.
    out = {};
    if (direction != to_full && direction != to_half) return k_convert_bad_direction;
    const t_lookup found = lookup(code);
    if (!found.found()) return k_convert_no_group;
    const t_group& g = g_groups[static_cast<std::size_t>(found.group)];
    if ((categories & (1u << g.category)) == 0) return k_convert_disabled;

    // Keep the case bit, set or clear the width bit.
    const int case_bit = found.variant & static_cast<int>(k_case_bit);
    int target = (direction == to_full ? static_cast<int>(k_width_bit) : 0) | case_bit;
    // Example: a hiragana (variant 3) converted to half width aims at variant 1, which kana lack,
    // so it falls back to variant 0, the half-width katakana.
    if (g.length[target] == 0 && case_bit != 0) target &= ~static_cast<int>(k_case_bit);

    std::uint16_t result = code; // no form of that width: the unit stays
    if (g.length[target] != 0) result = g.code[target];
    // Two-byte codes are written high byte first.
    if (unit_code_length(result) == 2) {
        out.bytes[0] = static_cast<unsigned char>(result >> 8);
        out.bytes[1] = static_cast<unsigned char>(result & 0xFF);
        out.length = 2;
    } else {
        out.bytes[0] = static_cast<unsigned char>(result);
        out.length = 1;
    }
    return 0;
}

} // namespace equiv
