/*
 * Keeps each entry's children in one owning store, chosen by storage_mode_: a chain, where each
 * child remembers its node, or a pointer list. index_ and flat_ are non-owning lists built from
 * that store on request, so they can go stale. Adding leaves them alone. Removal, detaching and
 * moving call after_removal, which rebuilds the index and drops the flat lists of the entry and of
 * its ancestors, found through parent_.
 */
#include "explorer/c_pathtree.h"

#include <new>

namespace {

// A list that refers to entries without owning them.
std::unique_ptr<c_list<c_pathtree>> make_refs() {
    std::unique_ptr<c_list<c_pathtree>> l(new (std::nothrow) c_list<c_pathtree>);
    if (l) {
        // Not owning, so destroying an index or a flat list never frees the entries it points at.
        l->clear_owns_items();
        l->set_items_per_block(32);
    }
    return l;
}

} // namespace

c_pathtree::c_pathtree() = default;

c_pathtree::~c_pathtree() {
    // The chain's nodes delete their children; the list owns its items.
    chain_.reset();
    list_.reset();
}

// Visits children in store order, which may differ from a stale index; chain nodes carry the child
// as their word, cast back here.
template <class F> void c_pathtree::for_each_stored(F&& f) const {
    if (storage_mode_ == k_children_in_chain) {
        if (!chain_) return;
        for (c_chain* n = chain_->head(); n; n = n->next())
            f(static_cast<c_pathtree*>(n->word()));
    } else if (list_) {
        for (std::int32_t i = 0; i < list_->count(); ++i)
            f(list_->items()[i]);
    }
}

int c_pathtree::set_storage_mode(std::uint8_t mode) {
    if (mode != k_children_in_chain && mode != k_children_in_list) return -1;
    if (mode == storage_mode_) return 0;
    // Refused while children exist, because resetting the containers would destroy them; the index
    // is dropped as well.
    if (stored_child_count() > 0) return -3;
    chain_.reset();
    list_.reset();
    index_.reset();
    storage_mode_ = mode;
    return 0;
}

int c_pathtree::set_new_child_mode(std::uint8_t mode) {
    if (mode != k_children_in_chain && mode != k_children_in_list) return -1;
    new_child_mode_ = mode;
    return 0;
}

std::unique_ptr<c_pathtree> c_pathtree::new_child() const {
    std::unique_ptr<c_pathtree> c(new (std::nothrow) c_pathtree);
    if (c) {
        c->storage_mode_ = new_child_mode_;
        c->new_child_mode_ = new_child_mode_;
    }
    return c;
}

int c_pathtree::add_child(std::unique_ptr<c_pathtree>&& child) {
    // An entry that already has a parent, or the entry itself, is refused, so no entry gets two
    // owners.
    if (!child || child->parent_ || child.get() == this) return -1;
    if (storage_mode_ == k_children_in_chain) {
        if (!chain_) {
            chain_.reset(new (std::nothrow) c_chains_ex);
            if (!chain_) return -2;
        }
        c_chain* node = chain_->add_object(child.get());
        if (!node) return -3;
        child->own_node_ = node;
    } else {
        if (!list_) {
            list_.reset(new (std::nothrow) c_list<c_pathtree>);
            if (!list_) return -2;
            list_->set_items_per_block(32);
        }
        if (list_->add(child.get()) != 0) return -3;
    }
    child->parent_ = this;
    // Ownership passes only here, after insertion succeeded; on any earlier return the caller's
    // pointer still holds the child.
    child.release();
    return 0;
}

c_pathtree* c_pathtree::add_new_child() {
    std::unique_ptr<c_pathtree> c = new_child();
    // Taken before the move: if add_child fails, c still owns the entry and frees it on return,
    // and null is given.
    c_pathtree* raw = c.get();
    return add_child(std::move(c)) == 0 ? raw : nullptr;
}

std::int32_t c_pathtree::stored_child_count() const {
    if (storage_mode_ == k_children_in_chain) return chain_ ? chain_->count() : 0;
    return list_ ? list_->count() : 0;
}

int c_pathtree::rebuild_index(bool recursive) {
    auto fresh = make_refs();
    if (!fresh) return -2;
    int result = 0;
    // The new index is filled completely before it replaces the old one, so a failure keeps the
    // old index.
    for_each_stored([&](c_pathtree* c) {
        if (result == 0 && fresh->add(c) != 0) result = -2;
    });
    if (result != 0) return result;
    index_ = std::move(fresh);
    if (recursive) {
        for_each_stored([&](c_pathtree* c) {
            int r = c->rebuild_index(true);
            if (result == 0) result = r;
        });
    }
    return result;
}

void c_pathtree::after_removal() {
    // If the rebuild fails, the old index may still point at the departed child, so it is emptied
    // instead; the flat lists here and above may list that child too.
    if (rebuild_index(false) != 0 && index_) index_->clear();
    for (c_pathtree* p = this; p; p = p->parent_)
        p->flat_.reset();
}

bool c_pathtree::unhook(c_pathtree* child) {
    if (!child || child->parent_ != this) return false;
    if (storage_mode_ == k_children_in_chain) {
        c_chain* node = child->own_node_;
        if (!chain_ || !node) return false;
        chain_->detach(node);
        // Deleting the detached node must not delete the child it carried.
        node->set_deletes_objects(false);
        std::unique_ptr<c_chain> gone(node);
    } else {
        if (!list_) return false;
        // The list has no removal of its own: copy it without the child.
        std::unique_ptr<c_list<c_pathtree>> rest(new (std::nothrow) c_list<c_pathtree>);
        if (!rest) return false;
        rest->set_items_per_block(32);
        rest->clear_owns_items();
        for (std::int32_t i = 0; i < list_->count(); ++i) {
            c_pathtree* c = list_->items()[i];
            if (c != child && rest->add(c) != 0) return false;
        }
        // The copy takes over ownership and the old list gives it up before the assignment
        // destroys it, so the remaining children survive; a failed copy returns earlier with list_
        // unchanged.
        rest->set_owns_items();
        list_->clear_owns_items();
        list_ = std::move(rest);
    }
    child->parent_ = nullptr;
    child->own_node_ = nullptr;
    return true;
}

int c_pathtree::remove_child(std::int32_t index) {
    // Counts store positions, not index_ positions: index 2 is the third stored child.
    if (index < 0) return -1;
    c_pathtree* found = nullptr;
    std::int32_t i = 0;
    for_each_stored([&](c_pathtree* c) {
        if (i++ == index) found = c;
    });
    return found ? remove_child(found) : -1;
}

int c_pathtree::remove_child(c_pathtree* child) {
    if (!unhook(child)) return -1;
    std::unique_ptr<c_pathtree> gone(child);
    after_removal();
    return 0;
}

std::unique_ptr<c_pathtree> c_pathtree::detach_child(c_pathtree* child) {
    if (!unhook(child)) return nullptr;
    after_removal();
    return std::unique_ptr<c_pathtree>(child);
}

int c_pathtree::move_child(c_pathtree* child, c_pathtree* target, bool before) {
    if (!child || !target || child->parent_ != this || target->parent_ != this) return -1;
    if (storage_mode_ != k_children_in_chain) return -3;
    if (child == target) return -4;
    // Gives -1 also when the chain refuses the move; after a move, after_removal refreshes the
    // index order and drops stale flat lists.
    if (chain_->move(child->own_node_, target->own_node_, before) != 0) return -1;
    after_removal();
    return 0;
}

void c_pathtree::collect(c_list<c_pathtree>& out, bool only_marked, int mode, int depth,
                         int* result) const {
    for_each_stored([&](c_pathtree* c) {
        if (*result != 0) return;
        bool take = true;
        bool descend = false;
        // With k_flat_only_level and depth 1, children are skipped but entered with depth 0, where
        // grandchildren are taken and not entered. k_flat_down_to with depth 0 takes the children
        // only, and so does an unknown mode.
        switch (mode) {
        case k_flat_all_levels:
            descend = true;
            break;
        case k_flat_down_to:
            descend = depth > 0;
            break;
        case k_flat_only_level:
            take = depth == 0;
            descend = depth > 0;
            break;
        default:
            break;
        }
        // take only decides adding, so with only_marked an unmarked child is still entered. After
        // a failed add, every later visit returns at once.
        if (take && (!only_marked || c->marked()) && out.add(c) != 0) {
            *result = -2;
            return;
        }
        if (descend && c->has_children()) c->collect(out, only_marked, mode, depth - 1, result);
    });
}

int c_pathtree::build_flat_list(bool only_marked, int depth_mode, int depth) {
    auto fresh = make_refs();
    if (!fresh) return -2;
    int result = 0;
    collect(*fresh, only_marked, depth_mode, depth, &result);
    if (result != 0) return result;
    flat_ = std::move(fresh);
    return 0;
}

int c_pathtree::joined_arguments(std::string& out) const {
    try {
        std::string joined;
        for_each_stored([&](c_pathtree* c) {
            if (!c->has_full_path()) return;
            if (!joined.empty()) joined += ' ';
            joined += '"';
            joined += c->full_path();
            joined += '"';
        });
        if (joined.empty()) return -3;
        // Children with paths /a b and /c give "/a b" "/c" followed by two zero bytes; on failure
        // out is untouched.
        joined.append(2, '\0');
        out.swap(joined);
        return 0;
    } catch (const std::bad_alloc&) {
        return -2;
    }
}

int c_pathtree::joined_list(std::string& out) const {
    try {
        std::string joined;
        for_each_stored([&](c_pathtree* c) {
            if (!c->has_full_path()) return;
            joined += c->full_path();
            joined += '\0';
        });
        if (joined.empty()) return -3;
        joined += '\0';
        out.swap(joined);
        return 0;
    } catch (const std::bad_alloc&) {
        return -2;
    }
}

int c_pathtree::display_path(std::string& out, char separator) const {
    try {
        if (entry_type() != k_entry_special && entry_type() != k_entry_virtual) {
            if (!has_full_path()) return -3;
            out = full_path();
            return 0;
        }
        std::string path;
        // Each step prepends the separator and a display name, so the root comes first: a root A
        // with this child B gives /A/B. Ancestors of every type are included.
        for (const c_pathtree* e = this; e; e = e->parent_) {
            std::string step(1, separator);
            step += e->display_name();
            path.insert(0, step);
        }
        out.swap(path);
        return 0;
    } catch (const std::bad_alloc&) {
        return -2;
    }
}
