/*
 * Stores each keyword's key together with its decoded form, and builds the tree of a set and its
 * groups: a set owns groups, a group owns keywords, both through unique_ptr vectors, and each
 * child points back at its holder through node_. The pointer index that group, word and count read
 * is kept apart from the owning vectors. reindex rebuilds it after additions, and removals rebuild
 * it at once. append_copy copies another set's tree group by group and then reindexes.
 */
#include "grep/c_grepword.h"

#include "textcode/sjis_bytes.h"

#include <algorithm>
#include <new>

// ---- c_grepword

int c_grepword::set_key(const char* text, std::int32_t length) {
    // An empty key is refused, so a stored key is never empty.
    if (!text || length <= 0) return -1;
    try {
        // Both strings are made before either is swapped in, so an allocation failure leaves the
        // old key and its decoded form matching.
        std::string key(text, static_cast<std::size_t>(length));
        std::string decoded = decode_escapes(key);
        text_.swap(key);
        decoded_.swap(decoded);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return 0;
}

std::string decode_escapes(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    const std::size_t n = key.size();
    for (std::size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(key[i]);
        // A lead byte with a byte after it is copied as a pair, so its trail byte is never read as
        // a back quote; a lead byte at the very end is copied alone.
        if (is_lead_byte(b) && i + 1 < n) {
            out.append(key.substr(i, 2));
            i += 2;
            continue;
        }
        // Example: "a`tb" gives a, tab, b; "``t" gives "`t"; "`x" and a final "`" stay as they
        // are.
        if (b == '`' && i + 1 < n) {
            const char c = key[i + 1];
            if (c == '`') {
                out += '`';
                i += 2;
                continue;
            }
            if (c == 't' || c == 'T') {
                out += '\t';
                i += 2;
                continue;
            }
            if (c == 'n' || c == 'N') {
                out += "\r\n";
                i += 2;
                continue;
            }
        }
        out += static_cast<char>(b);
        ++i;
    }
    return out;
}

// ---- c_grepwords

c_grepwords::c_grepwords(bool is_group) : is_group_(is_group) {}

c_grepwords::~c_grepwords() {
    for (auto& w : words_)
        w->node_ = nullptr;
    for (auto& g : groups_)
        g->node_ = nullptr;
}

c_grepwords* c_grepwords::new_group() {
    // Only a set holds groups, so groups never nest.
    if (is_group_) return nullptr;
    try {
        auto g = std::make_unique<c_grepwords>(true);
        // If push_back throws, the unique_ptr destroys the new group and nothing is added.
        g->node_ = this;
        groups_.push_back(std::move(g));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // The new group is stored but not in the index until reindex.
    return groups_.back().get();
}

c_grepword* c_grepwords::new_word() {
    if (!is_group_) return nullptr;
    try {
        auto w = std::make_unique<c_grepword>();
        w->node_ = this;
        words_.push_back(std::move(w));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return words_.back().get();
}

namespace {

// Finds the owned item and destroys it; false when this list does not hold it.
template <class T> bool erase_owned(std::vector<std::unique_ptr<T>>& items, const T* item) {
    // Items are compared by address only; item is never read.
    auto it = std::find_if(items.begin(), items.end(),
                           [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    if (it == items.end()) return false;
    items.erase(it);
    return true;
}

} // namespace

int c_grepwords::remove_group(c_grepwords* group) {
    if (!group) return -1;
    if (is_group_) return -2;
    // Found by address alone: a departed item is never read.
    if (!erase_owned(groups_, group)) return -3;
    // A failed reindex leaves an index that may still point at the group.
    if (reindex() < 0) {
        // The index is emptied, so group() gives null rather than a destroyed group. The items
        // stay stored, and a later reindex restores the index.
        group_index_.clear();
        count_ = 0;
    }
    return 0;
}

int c_grepwords::remove_word(c_grepword* word) {
    if (!word) return -1;
    if (!is_group_) return -2;
    if (!erase_owned(words_, word)) return -3;
    if (reindex() < 0) {
        word_index_.clear();
        count_ = 0;
    }
    return 0;
}

// The new index is built locally and swapped in, so a failure keeps the old index and count_.
std::int32_t c_grepwords::reindex() {
    try {
        if (is_group_) {
            std::vector<c_grepword*> index;
            index.reserve(words_.size());
            for (auto& w : words_)
                index.push_back(w.get());
            word_index_.swap(index);
            count_ = static_cast<std::int32_t>(word_index_.size());
        } else {
            std::vector<c_grepwords*> index;
            index.reserve(groups_.size());
            for (auto& g : groups_)
                index.push_back(g.get());
            group_index_.swap(index);
            count_ = static_cast<std::int32_t>(group_index_.size());
        }
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return count_;
}

c_grepwords* c_grepwords::group(std::int32_t i) const {
    // The kind check and the count_ bound keep group and word from reading the other kind's index.
    if (is_group_ || i < 0 || i >= count_) return nullptr;
    return group_index_[static_cast<std::size_t>(i)];
}

c_grepword* c_grepwords::word(std::int32_t i) const {
    if (!is_group_ || i < 0 || i >= count_) return nullptr;
    return word_index_[static_cast<std::size_t>(i)];
}

std::int32_t c_grepwords::stored_count() const {
    return static_cast<std::int32_t>(is_group_ ? words_.size() : groups_.size());
}

int c_grepwords::append_copy(const c_grepwords* other) {
    if (!other || other->is_group_) return -1;
    if (is_group_) return -2;
    int result = 0;
    for (const auto& from : other->groups_) {
        c_grepwords* g = new_group();
        if (!g) {
            result = -3;
            break;
        }
        try {
            // If the name cannot be copied, the group stays without a name, its keywords are
            // skipped and the copy stops.
            g->name = from->name;
        } catch (const std::bad_alloc&) {
            result = -3;
        }
        for (const auto& fw : from->words_) {
            if (result != 0) break;
            c_grepword* w = g->new_word();
            // An empty key is not passed to set_key, which would refuse it, so keywords without a
            // key copy as keywords without a key.
            if (!w || (fw->key_length() > 0 && w->set_key(fw->key(), fw->key_length()) != 0)) {
                result = -4;
                break;
            }
            // The decoded form is not copied: set_key has already rebuilt it from the key.
            w->match_kind = fw->match_kind;
            w->exclude = fw->exclude;
            w->ignore_case = fw->ignore_case;
            w->ignore_width = fw->ignore_width;
            w->escapes = fw->escapes;
        }
        // Each new group is reindexed even after a failure, so the keywords copied so far are
        // indexed.
        g->reindex();
        if (result != 0) break;
    }
    reindex();
    return result;
}
