// A growable array of pointers on a raw c_buffer_ex. When it owns its items
// (the default) it deletes them on destruction and on clear(true); a list of
// void pointers never deletes (it cannot know their type).
#pragma once

#include "foundation/c_buffer.h"

#include <cstdint>
#include <type_traits>

template <class T = void> class c_list : public c_buffer_ex {
  public:
    c_list() { c_buffer::set_block_size(items_per_block_ * static_cast<std::int32_t>(sizeof(T*))); }
    c_list(c_list&&) noexcept = default;
    c_list& operator=(c_list&&) noexcept = default;
    ~c_list() { delete_items(); }

    // n <= 0 gives -1; else the byte block size becomes n pointers.
    int set_items_per_block(std::int32_t n) {
        if (n <= 0) return -1;
        items_per_block_ = n;
        return c_buffer::set_block_size(n * static_cast<std::int32_t>(sizeof(T*)));
    }
    // Appends one pointer: 0, or -2 when growing failed.
    int add(T* item) { return append(&item, sizeof(T*)) == 0 ? 0 : -2; }
    std::int32_t count() const { return length() / static_cast<std::int32_t>(sizeof(T*)); }
    T** items() { return reinterpret_cast<T**>(data()); }
    T* const* items() const { return reinterpret_cast<T* const*>(data()); }
    T* at(std::int32_t i) const { return i >= 0 && i < count() ? items()[i] : nullptr; }

    // With delete_items set and ownership, deletes every non-null item first.
    void clear(bool delete_items_too = false) {
        if (delete_items_too) delete_items();
        c_buffer::clear();
    }
    void set_owns_items() { owns_items_ = true; }
    void clear_owns_items() { owns_items_ = false; }
    bool owns_items() const { return owns_items_; }

  private:
    void delete_items() {
        if constexpr (!std::is_void_v<T>) {
            if (!owns_items_ || !data()) return;
            for (std::int32_t i = 0; i < count(); ++i) {
                delete items()[i];
                items()[i] = nullptr;
            }
        }
    }

    bool owns_items_ = true;
    std::int32_t items_per_block_ = 256;
};
