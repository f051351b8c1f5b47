/*
 * Implements value nodes and the doubly linked chain that holds them. A node keeps values of 1 to
 * 4 bytes inline in its pointer-sized word, larger ones in a block it owns, and a single-pointer
 * value as the pointer itself; on destruction it may call a deleter on the objects it points to.
 * The chain tracks head and tail: insert_after, unlink and move rewire neighbours, add fixes head
 * and tail, and removal deletes the node and so its value. c_chains_ex mirrors the value words
 * into a non-owning c_list for array access.
 */
#include "foundation/c_chains.h"

#include <cstring>
#include <new>

namespace {
constexpr std::int32_t k_inline_limit = 4;
constexpr std::int32_t k_pointer_size = static_cast<std::int32_t>(sizeof(void*));
} // namespace

int c_chain::set_value(const void* source, std::int32_t size, bool pointers,
                       object_deleter deleter) {
    // A null source returns before the old value is destroyed, so the node keeps what it had.
    if (!source) return 1;
    if (size < 1) return -1;
    if (pointers && size % k_pointer_size != 0) return -2;
    // The checks come first, but from here on the old value is gone even if the copy below fails
    // with -3.
    destroy_value();

    // For one pointer the word holds source itself, so the node refers to the caller's object
    // instead of copying it.
    if (pointers && size == k_pointer_size) {
        word_.ptr = const_cast<void*>(source);
    } else if (size > k_inline_limit) {
        auto* block = new (std::nothrow) unsigned char[static_cast<std::size_t>(size)];
        if (!block) return -3;
        std::memcpy(block, source, static_cast<std::size_t>(size));
        word_.ptr = block;
        owns_block_ = true;
    } else {
        std::memcpy(word_.bytes, source, static_cast<std::size_t>(size));
    }
    size_ = size;
    if (pointers) {
        pointer_value_ = true;
        // With 8-byte pointers, for example, a 24-byte value gives a count of 3, and each of the 3
        // can be deleted on destruction.
        pointer_count_ = size / k_pointer_size;
        deleter_ = deleter;
    }
    return 0;
}

void c_chain::destroy_value() {
    // Objects are deleted only for pointer values whose node still deletes objects and that were
    // given a deleter.
    if (pointer_value_ && deletes_objects_ && deleter_) {
        if (owns_block_ && pointer_count_ > 1) {
            auto** objects = static_cast<void**>(word_.ptr);
            for (std::int32_t i = 0; i < pointer_count_; ++i)
                if (objects[i]) deleter_(objects[i]);
        } else if (!owns_block_ && pointer_count_ == 1 && word_.ptr) {
            deleter_(word_.ptr);
        }
    }
    if (owns_block_) delete[] static_cast<unsigned char*>(word_.ptr);
    word_.ptr = nullptr;
    owns_block_ = false;
    pointer_value_ = false;
    pointer_count_ = 0;
    size_ = 0;
    deleter_ = nullptr;
}

void* c_chain::value() {
    // Blocks and pointer values give back the word; inline values give back the address of their
    // bytes, or null while empty.
    if (owns_block_ || pointer_value_) return word_.ptr;
    return size_ > 0 ? word_.bytes : nullptr;
}

c_chain* c_chains::insert_after(c_chain* node, const void* source, std::int32_t size, bool pointers,
                                object_deleter deleter) {
    auto* n = new (std::nothrow) c_chain;
    if (!n) return nullptr;
    if (n->set_value(source, size, pointers, deleter) < 0) {
        delete n;
        return nullptr;
    }
    // Set after set_value, so nodes of a references-only chain never delete the objects they point
    // to.
    if (references_only_) n->deletes_objects_ = false;
    // A null node leaves the new node unlinked and does not touch head or tail.
    if (node) {
        n->prev_ = node;
        n->next_ = node->next_;
        if (node->next_) node->next_->prev_ = n;
        node->next_ = n;
        if (tail_ == node) tail_ = n;
    }
    return n;
}

c_chain* c_chains::add(const void* source, std::int32_t size, bool pointers,
                       object_deleter deleter) {
    // On an empty chain tail_ is null, so the node comes back unlinked and becomes both head and
    // tail below.
    c_chain* n = insert_after(tail_, source, size, pointers, deleter);
    if (!n) return nullptr;
    if (!head_) head_ = n;
    tail_ = n;
    return n;
}

c_chain* c_chains::at(std::int32_t index) const {
    if (index < 0) return nullptr;
    c_chain* n = head_;
    // Walks from the head, so the cost grows with the index; an index past the end gives null.
    for (; n && index > 0; --index)
        n = n->next_;
    return n;
}

std::int32_t c_chains::count() const {
    std::int32_t c = 0;
    for (c_chain* n = head_; n; n = n->next_)
        ++c;
    return c;
}

void c_chains::unlink(c_chain* node) {
    if (node->prev_) node->prev_->next_ = node->next_;
    if (node->next_) node->next_->prev_ = node->prev_;
    if (head_ == node) head_ = node->next_;
    if (tail_ == node) tail_ = node->prev_;
    // Clearing the links lets move() and detach() reinsert the node or hand it back without stale
    // neighbours.
    node->prev_ = node->next_ = nullptr;
}

int c_chains::move(c_chain* node, c_chain* target, bool before) {
    if (!node || !target) return -1;
    if (node == target) return -2;
    // Both nodes must be in this chain; after unlinking, the node is spliced in next to target,
    // and head or tail moves with it.
    unlink(node);
    if (before) {
        node->next_ = target;
        node->prev_ = target->prev_;
        if (target->prev_) target->prev_->next_ = node;
        target->prev_ = node;
        if (head_ == target) head_ = node;
    } else {
        node->prev_ = target;
        node->next_ = target->next_;
        if (target->next_) target->next_->prev_ = node;
        target->next_ = node;
        if (tail_ == target) tail_ = node;
    }
    return 0;
}

void c_chains::move_at(std::int32_t from, std::int32_t to, bool before) {
    c_chain* node = at(from);
    c_chain* target = at(to);
    // Both lookups run before the move, so to names a position in the old order.
    if (node && target) move(node, target, before);
}

void c_chains::remove(c_chain* node) {
    if (!node) return;
    unlink(node);
    // Deleting the node destroys its value, which may delete the objects it points to.
    delete node;
}

int c_chains::remove_at(std::int32_t index) {
    c_chain* node = at(index);
    if (!node) return -1;
    remove(node);
    return 0;
}

void c_chains::detach(c_chain* node) {
    // The node is unlinked but not deleted, so the caller then owns it and its value.
    if (node) unlink(node);
}

void c_chains::destroy_all() {
    for (c_chain* n = head_; n;) {
        c_chain* next = n->next_;
        delete n;
        n = next;
    }
    head_ = tail_ = nullptr;
}

int c_chains_ex::build_index() {
    if (!index_) {
        index_.reset(new (std::nothrow) c_list<void>);
        if (!index_) return -1;
        index_->set_items_per_block(20);
        // The index only mirrors value words, so it must never own them.
        index_->clear_owns_items();
    } else {
        index_->clear();
    }
    for (c_chain* n = head(); n; n = n->next()) {
        // For object nodes the word is the object pointer itself, so the array holds the objects.
        if (index_->add(n->word()) != 0) {
            index_->clear();
            return -2;
        }
    }
    return 0;
}

void** c_chains_ex::index_array() {
    if (!head()) {
        if (index_) index_->clear();
        return nullptr;
    }
    if (build_index() != 0) return nullptr;
    // The array lives inside the index buffer and stays valid only until the next rebuild.
    return index_->items();
}
