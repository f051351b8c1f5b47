// A path entry in a tree: children, a rebuildable index over them, flat
// listings of descendants and the joined path lists handed to other programs.
#pragma once

#include "explorer/c_path.h"
#include "foundation/c_chains.h"
#include "foundation/c_list.h"

#include <cstdint>
#include <memory>
#include <string>

// Child storage modes.
inline constexpr std::uint8_t k_children_in_chain = 0; // indexed chain; children can be reordered
inline constexpr std::uint8_t k_children_in_list = 1;  // pointer list

// Depth modes of build_flat_list.
inline constexpr int k_flat_all_levels = 1; // every descendant
inline constexpr int k_flat_down_to = 2;    // children, and below them while depth remains
inline constexpr int k_flat_only_level = 3; // only the entries exactly `depth` levels below

class c_pathtree : public c_path4 {
  public:
    c_pathtree();
    ~c_pathtree() override;

    c_pathtree* parent() const { return parent_; }

    // The storage of this entry's children. Changing it is refused (-3) while
    // there are children; -1 for an unknown mode.
    std::uint8_t storage_mode() const { return storage_mode_; }
    int set_storage_mode(std::uint8_t mode);
    // The storage mode that new_child gives (it is handed down as well).
    std::uint8_t new_child_mode() const { return new_child_mode_; }
    int set_new_child_mode(std::uint8_t mode);

    // A fresh entry with this entry's mode for new children; null when out of
    // memory. It is not added yet.
    std::unique_ptr<c_pathtree> new_child() const;
    // Takes the child: 0; -1 missing child, or one that has a parent already;
    // -2 the container could not be made; -3 insertion failed. The caller
    // keeps the child when the call fails. The index is not rebuilt.
    int add_child(std::unique_ptr<c_pathtree>&& child);
    // new_child + add_child; the added child, or null.
    c_pathtree* add_new_child();

    // Refreshes the index from the storage (with recursive, for every
    // descendant too): 0 or -2 (the old index stays).
    int rebuild_index(bool recursive = false);
    // The index: valid after rebuild_index. Removals, detaching and moving
    // rebuild it themselves; adding does not.
    c_pathtree* const* children() const { return index_ ? index_->items() : nullptr; }
    std::int32_t child_count() const { return index_ ? index_->count() : 0; }
    c_pathtree* child(std::int32_t i) const { return index_ ? index_->at(i) : nullptr; }
    // Children actually stored (whatever the index says).
    std::int32_t stored_child_count() const;
    bool has_children() const { return stored_child_count() > 0; }

    // Destroys the child at storage position index: 0, -1 out of range.
    int remove_child(std::int32_t index);
    // Destroys the given child: 0, -1 when it is not a child of this entry.
    int remove_child(c_pathtree* child);
    // Takes the child out without destroying it; null when it is not a child
    // of this entry (or memory ran out in list mode).
    std::unique_ptr<c_pathtree> detach_child(c_pathtree* child);
    // Puts child just before or after target (both children of this entry;
    // chain storage only): 0; -1 missing or foreign entries; -3 list
    // storage; -4 child and target are the same.
    int move_child(c_pathtree* child, c_pathtree* target, bool before);

    bool marked() const { return marked_ != 0; }
    void set_marked(bool on) { marked_ = on ? 1 : 0; }

    // Collects descendants into the flat list (depth modes above; any other
    // mode takes the children only). With only_marked an entry is taken only
    // when marked, but unmarked folders are still descended into. 0 or -2
    // (the old list stays). Removing entries below clears the flat lists of
    // the entries above them.
    int build_flat_list(bool only_marked, int depth_mode, int depth);
    c_pathtree* const* flat_list() const { return flat_ ? flat_->items() : nullptr; }
    std::int32_t flat_count() const { return flat_ ? flat_->count() : 0; }
    void clear_flat_list() { flat_.reset(); }

    // The children's full paths, each in double quotes, separated by one
    // space, followed by two zero bytes. Entries without a path are skipped.
    // 0; -2 out of memory; -3 nothing to join.
    int joined_arguments(std::string& out) const;
    // The children's full paths, each followed by a zero byte, then one more
    // zero byte. Same results.
    int joined_list(std::string& out) const;
    // Files, folders and drive roots: the full path. Special and virtual
    // folders: the display names from the root down to this entry, each
    // preceded by the separator. 0; -2; -3 a file entry without a path.
    int display_path(std::string& out, char separator = '/') const;

    // Used by the compare job.
    c_pathtree* partner() const { return partner_; }
    void set_partner(c_pathtree* p) { partner_ = p; }
    bool paired() const { return paired_ != 0; }
    void set_paired(bool on) { paired_ = on ? 1 : 0; }
    bool same() const { return same_ != 0; }
    void set_same(bool on) { same_ = on ? 1 : 0; }
    std::int32_t matched = 0;
    std::int32_t examined = 0;
    std::int32_t percent = 0;

  private:
    template <class F> void for_each_stored(F&& f) const;
    void collect(c_list<c_pathtree>& out, bool only_marked, int mode, int depth, int* result) const;
    // After a removal: the index must not keep a departed child, nor a flat
    // list above it.
    void after_removal();
    // Unhooks a child from the storage; the child object is not destroyed.
    bool unhook(c_pathtree* child);

    c_pathtree* parent_ = nullptr;
    c_chain* own_node_ = nullptr;
    std::unique_ptr<c_list<c_pathtree>> index_;
    std::unique_ptr<c_list<c_pathtree>> flat_;
    std::unique_ptr<c_chains_ex> chain_;
    std::unique_ptr<c_list<c_pathtree>> list_;
    std::uint8_t storage_mode_ = k_children_in_chain;
    std::uint8_t new_child_mode_ = k_children_in_chain;
    std::uint8_t marked_ = 0;
    std::uint8_t paired_ = 0;
    std::uint8_t same_ = 0;
    c_pathtree* partner_ = nullptr;
};
