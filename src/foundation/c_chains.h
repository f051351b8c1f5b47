// A doubly linked chain of value nodes, and a chain with an array index.
#pragma once

#include "foundation/c_list.h"

#include <cstdint>
#include <memory>

// Deletes one object a node points to.
using object_deleter = void (*)(void*);

template <class T> void delete_object(void* p) {
    delete static_cast<T*>(p);
}

class c_chain {
  public:
    c_chain() = default;
    c_chain(const c_chain&) = delete;
    c_chain& operator=(const c_chain&) = delete;
    ~c_chain() { destroy_value(); }

    // Stores a value: 1 for a null source (nothing stored); -1 size below 1;
    // -2 a pointer value whose size is not a whole number of pointers; -3 out
    // of memory; 0 stored. Values of 1 to 4 bytes live in the value word,
    // larger ones in an owned block. With the pointer flag and the size of
    // one pointer, the node refers to the object at source itself; the
    // deleter (when given) deletes what the node points to.
    int set_value(const void* source, std::int32_t size, bool pointers,
                  object_deleter deleter = nullptr);
    void destroy_value();

    // The stored bytes (the inline word or the block); for a one-object
    // pointer value, the object.
    void* value();
    // The value word: the block or object pointer, or the inline bytes.
    void* word() const { return word_.ptr; }
    std::int32_t size() const { return size_; }

    c_chain* prev() const { return prev_; }
    c_chain* next() const { return next_; }
    bool owns_block() const { return owns_block_; }
    bool deletes_objects() const { return deletes_objects_; }
    void set_deletes_objects(bool on) { deletes_objects_ = on; }
    bool is_pointer_value() const { return pointer_value_; }
    std::int32_t pointer_count() const { return pointer_count_; }

  private:
    friend class c_chains;
    union value_word {
        void* ptr;
        unsigned char bytes[sizeof(void*)];
    };
    value_word word_{nullptr};
    c_chain* prev_ = nullptr;
    c_chain* next_ = nullptr;
    std::int32_t size_ = 0;
    bool owns_block_ = false;
    bool deletes_objects_ = true;
    bool pointer_value_ = false;
    std::int32_t pointer_count_ = 0;
    object_deleter deleter_ = nullptr;
};

class c_chains {
  public:
    c_chains() = default;
    c_chains(const c_chains&) = delete;
    c_chains& operator=(const c_chains&) = delete;
    ~c_chains() { destroy_all(); }

    // A new node with the value, linked after the given node (unlinked for
    // null). Null when no node could be made or the value was refused.
    c_chain* insert_after(c_chain* node, const void* source, std::int32_t size, bool pointers,
                          object_deleter deleter = nullptr);
    // Appends a node at the tail; null on failure.
    c_chain* add(const void* source, std::int32_t size, bool pointers,
                 object_deleter deleter = nullptr);
    // A node that refers to (and, unless references-only, owns) one object.
    template <class T> c_chain* add_object(T* object) {
        return add(object, static_cast<std::int32_t>(sizeof(void*)), true, &delete_object<T>);
    }

    c_chain* at(std::int32_t index) const;
    std::int32_t count() const;
    // -1 when either node is null, -2 when they are the same node, else 0.
    int move(c_chain* node, c_chain* target, bool before);
    void move_at(std::int32_t from, std::int32_t to, bool before);
    void remove(c_chain* node);
    int remove_at(std::int32_t index);
    void detach(c_chain* node);
    void destroy_all();

    c_chain* head() const { return head_; }
    c_chain* tail() const { return tail_; }
    bool references_only() const { return references_only_; }
    void set_references_only(bool on) { references_only_ = on; }

  private:
    void unlink(c_chain* node);

    c_chain* head_ = nullptr;
    c_chain* tail_ = nullptr;
    bool references_only_ = false;
};

class c_chains_ex : public c_chains {
  public:
    // Rebuilds the index of value words in chain order: 0; -1 when the index
    // could not be made; -2 when adding failed (the index is then cleared).
    int build_index();
    // The index array (built first), or null for an empty chain.
    void** index_array();
    std::int32_t index_count() const { return index_ ? index_->count() : 0; }

  private:
    std::unique_ptr<c_list<void>> index_;
};
