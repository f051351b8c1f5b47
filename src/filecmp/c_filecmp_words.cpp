/*
 * Builds the separator lookup from c_partmoji records, then cuts a text into units in one pass
 * over its characters. It removes repeated units with a hash table and sorts the rest through
 * c_filecmp_sort. length_range relies on that sorted order, shorter units first, so it gives
 * meaningful ranges only after a successful cut.
 */
#include "filecmp/c_filecmp_words.h"

#include "filecmp/c_filecmp_sort.h"
#include "textcode/sjis_bytes.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <string_view>

// Both tables are emptied first, so a rebuild drops earlier separators. A record of length 1 marks
// one byte, and a record of length 2 marks bit first*256+second: first 1 and second 2 mark bit
// 258. Records of other lengths are skipped.
void t_unit_separators::build(const c_partmoji& set) {
    single_.fill(false);
    pairs_.reset();
    t_partmoji* const* records = set.records();
    for (std::int32_t i = 0; records && i < set.record_count(); ++i) {
        const t_partmoji& r = *records[i];
        if (r.flag != 1) continue;
        if (r.length == 1)
            single_[r.first] = true;
        else if (r.length == 2)
            pairs_.set(static_cast<std::size_t>(r.first) << 8 | r.second);
    }
}

void c_filecmp_words::clear() {
    // Swapping with empty vectors also releases the capacity, which memory_bytes counts.
    std::vector<t_filecmp_unit>().swap(units_);
    std::vector<std::uint32_t>().swap(index_);
}

int c_filecmp_words::cut(const char* text, std::int32_t size, const t_unit_separators& separators) {
    clear();
    // A null text or a size of zero or less succeeds with both lists empty.
    if (!text || size <= 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    try {
        std::int32_t line = 0, line_start = 0;
        std::int32_t start = 0, start_line = 0, start_column = 0;
        for (std::int32_t pos = 0; pos < size;) {
            const unsigned char b = p[pos];
            // CR LF counts as one character only when the LF lies inside the text; a lone CR is a
            // one-byte character.
            const bool crlf = b == '\r' && pos + 1 < size && p[pos + 1] == '\n';
            // A lead byte in the last position has no second byte, so it counts as one byte.
            const std::int32_t len = (crlf || (is_lead_byte(b) && pos + 1 < size)) ? 2 : 1;
            // A one-byte character is looked up only among single separators and a two-byte one
            // only among pairs. p[pos + 1] is read only when len is 2, so it is inside the text.
            const bool ends = len == 1 ? separators.single(b) : separators.pair(b, p[pos + 1]);
            if (crlf) {
                ++line;
                line_start = pos + 2;
            }
            if (ends) {
                // Adjacent separators produce no empty unit; the next unit starts just after this
                // separator.
                if (pos > start) units_.push_back({start_line, start_column, start, pos - start});
                start = pos + len;
                start_line = line;
                start_column = start - line_start;
            }
            pos += len;
        }

        // Distinct units, the first of each kept, in text order: an open
        // addressing table of unit numbers, four bytes a slot, so that large
        // texts of many short units stay affordable.
        std::size_t slots = 16;
        // The slot count is a power of two at least twice the unit count, so the mask stands in
        // for a modulo and the table stays at most half full. Each probe therefore ends at a free
        // slot. Example: 20 units give 64 slots.
        while (slots < units_.size() * 2)
            slots *= 2;
        // Unit numbers are below the unit count, which is at most the int32 text size, so all-ones
        // never names a unit.
        constexpr std::uint32_t k_free = 0xFFFFFFFFu;
        std::vector<std::uint32_t> table(slots, k_free);
        const std::size_t mask = slots - 1;
        const std::hash<std::string_view> hash;
        index_.reserve(units_.size());
        for (std::size_t i = 0; i < units_.size(); ++i) {
            const t_filecmp_unit& u = units_[i];
            const std::string_view bytes(text + u.offset, static_cast<std::size_t>(u.length));
            // Linear probing: a free slot means these bytes are new, so the unit is kept; reaching
            // a unit with equal length and bytes means a repeat, and this unit is dropped.
            for (std::size_t s = hash(bytes) & mask;; s = (s + 1) & mask) {
                if (table[s] == k_free) {
                    table[s] = static_cast<std::uint32_t>(i);
                    // Units are visited in text order, so of identical units the earliest goes
                    // into index_.
                    index_.push_back(static_cast<std::uint32_t>(i));
                    break;
                }
                const t_filecmp_unit& v = units_[table[s]];
                if (v.length == u.length &&
                    std::memcmp(text + v.offset, bytes.data(), bytes.size()) == 0)
                    break;
            }
        }
        // The reserve allowed for no repeats; shrinking gives back the unused part.
        index_.shrink_to_fit();
    } catch (const std::bad_alloc&) {
        // On memory failure both lists are emptied, so a caller never gets a half-built list.
        clear();
        return k_words_no_memory;
    }
    if (index_.size() >= 2) {
        c_filecmp_sort sorter(text, units_.data());
        if (sorter.sort_units(index_.data(), count()) != 0) {
            clear();
            return k_words_sort_failed;
        }
    }
    return 0;
}

void c_filecmp_words::length_range(std::int32_t length, std::int32_t& first,
                                   std::int32_t& end) const {
    // Two binary searches over the sorted index: lo is the first unit not shorter than length, and
    // hi is the first longer one. Example: lengths 1,1,3,3,3,5 with length 3 give first 2 and end
    // 5; with length 2 they give 2 and 2.
    auto shorter = [this, length](std::uint32_t n) { return units_[n].length < length; };
    auto not_longer = [this, length](std::uint32_t n) { return units_[n].length <= length; };
    const auto lo = std::partition_point(index_.begin(), index_.end(), shorter);
    const auto hi = std::partition_point(lo, index_.end(), not_longer);
    first = static_cast<std::int32_t>(lo - index_.begin());
    end = static_cast<std::int32_t>(hi - index_.begin());
}
