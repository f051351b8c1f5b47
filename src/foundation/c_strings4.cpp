/*
 * Keeps a history of byte strings as c_string objects owned by a c_chains_ex. A plain array of
 * pointers to them is rebuilt after every change, so entry() reads by position without walking the
 * chain. add() reuses an equal entry when bounded, moves the entry to the front when newest first,
 * and trims the oldest end past the maximum.
 */
#include "foundation/c_strings4.h"

#include <cstring>
#include <new>

c_strings4::c_strings4(bool bounded, std::int32_t maximum, bool newest_first)
    : bounded_(bounded), maximum_(maximum > 0 ? maximum : 10), newest_first_(newest_first) {}

c_strings4::~c_strings4() = default;

int c_strings4::find(const char* bytes, std::int32_t length) const {
    if (!bytes || length < 1) return -1;
    if (!entries_ || !entries_->head()) return -2;
    std::int32_t i = 0;
    // Positions follow chain order, which matches the array positions after a rebuild.
    for (c_chain* n = entries_->head(); n; n = n->next(), ++i) {
        auto* s = static_cast<const c_string*>(n->value());
        if (s && s->length() == length &&
            std::memcmp(s->data(), bytes, static_cast<std::size_t>(length)) == 0)
            return i;
    }
    return -3;
}

int c_strings4::add(const char* bytes, std::int32_t length, bool rebuild) {
    if (!bytes || length < 1) return -1;
    // Unbounded histories skip the search, so they keep duplicates and are never trimmed.
    std::int32_t index = bounded_ ? find(bytes, length) : -1;
    if (index < 0) {
        if (!entries_) {
            entries_.reset(new (std::nothrow) c_chains_ex);
            if (!entries_) return -2;
        }
        std::unique_ptr<c_string> s(new (std::nothrow) c_string);
        if (!s) return -3;
        // A block size of 1 makes the string's block exactly one byte longer than its content.
        s->set_block_size(1);
        if (s->assign(bytes, length) != 0) return -4;
        // The node stores the pointer itself and deletes the string through its deleter when the
        // node is removed.
        if (!entries_->add_object(s.get())) return -5;
        s.release(); // the chain owns it now
        index = entries_->count() - 1;
    }
    // Example, bounded to 3 and newest first, entries b a c: adding a finds index 1 and moves it
    // to the front, giving a b c. Adding d appends it at 3 and moves it to the front, giving d a b
    // c, and the count of 4 then removes c from the tail.
    if (newest_first_ && index > 0) entries_->move_at(index, 0, true);
    // Without newest first the oldest entry sits at the head, so that end is trimmed instead.
    if (bounded_ && entries_->count() > maximum_) {
        if (newest_first_) {
            entries_->remove(entries_->tail());
        } else {
            entries_->remove(entries_->head());
        }
    }
    // The index is kept current after every change, so entry() never sees a
    // removed string; the rebuild flag is honoured trivially.
    (void)rebuild;
    rebuild_index();
    return 0;
}

int c_strings4::move_entry(std::int32_t from, std::int32_t to, bool rebuild) {
    if (!entries_ || !entries_->head()) return -1;
    c_chain* node = entries_->at(from);
    c_chain* target = entries_->at(to);
    if (!node || !target) return -1;
    // Inserting before the target when moving toward the front, and after it when moving back,
    // leaves the entry at position to; from 1 to 3 lands after the node that was at 3.
    if (node != target && entries_->move(node, target, from > to) != 0) return -1;
    (void)rebuild;
    rebuild_index();
    return 0;
}

int c_strings4::remove_entry(std::int32_t index) {
    if (!entries_ || !entries_->head()) return -1;
    // An index out of range finds no node and is ignored; the result is 0 either way.
    entries_->remove_at(index);
    rebuild_index();
    return 0;
}

const char* c_strings4::entry(std::int32_t index) const {
    // Reads the pointer array, not the chain, so only positions filled by the last rebuild count.
    if (index < 0 || index >= item_count_ || !index_[index]) return nullptr;
    return index_[index]->c_str();
}

std::int32_t c_strings4::entry_length(std::int32_t index) const {
    if (index < 0 || index >= item_count_ || !index_[index]) return 0;
    return index_[index]->length();
}

void c_strings4::clear() {
    if (entries_) entries_->destroy_all();
    rebuild_index();
}

void c_strings4::rebuild_index() {
    const std::int32_t entries = entries_ ? entries_->count() : 0;
    const std::int32_t wanted = bounded_ ? maximum_ : entries;
    // Bounded histories size the array once to the maximum; unbounded ones reallocate when the
    // chain outgrows it, always with at least one slot.
    if (!index_ || index_capacity_ == 0 || index_capacity_ < wanted) {
        index_.reset(new (std::nothrow)
                         c_string*[static_cast<std::size_t>(wanted > 0 ? wanted : 1)]);
        index_capacity_ = index_ ? (wanted > 0 ? wanted : 1) : 0;
    }
    item_count_ = 0;
    // If the array could not be allocated, the count stays 0 and every entry() gives null.
    if (!index_ || !entries_) return;
    for (c_chain* n = entries_->head(); n && item_count_ < index_capacity_; n = n->next())
        index_[item_count_++] = static_cast<c_string*>(n->value());
}

int c_strings4x::add_text(std::string_view text) {
    if (text.empty()) return -1;
    return add(text.data(), static_cast<std::int32_t>(text.size()), true);
}
