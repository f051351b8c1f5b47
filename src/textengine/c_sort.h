// The sorting engine: sorts an array of fixed-size elements in place with a
// heap sort, asking compare() for the order of two elements. Heap sort keeps
// the extra memory constant and the time O(n log n) in the worst case; it is
// not stable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int k_sort_busy = -999;         // a sort already runs on this object
inline constexpr int k_sort_bad_argument = -901; // no array, element size <= 0, count < 2
inline constexpr int k_sort_no_scratch1 = -981;  // large element: first slot not allocated
inline constexpr int k_sort_no_scratch2 = -982;  // large element: second slot not allocated

// Elements up to this size move through the object's own slots, so such a
// sort allocates nothing.
inline constexpr std::int32_t k_sort_inline_scratch = 1024;

class c_sort {
  public:
    c_sort() = default;
    c_sort(const c_sort&) = delete;
    c_sort& operator=(const c_sort&) = delete;
    virtual ~c_sort() = default;

    // Sorts count elements of element_size bytes at array: 0, or one of the
    // codes above, or the negative status of compare(), which ends the sort
    // at once with the array partly sorted (still holding every element
    // exactly once). A nested call on the same object (from compare) is
    // refused with k_sort_busy and leaves the running sort alone.
    int sort(void* array, std::int32_t element_size, std::int32_t count);

    bool busy() const { return busy_; }
    // The element size of the running (or last) sort.
    std::int32_t element_size() const { return element_size_; }

  protected:
    // Sets out_of_order when a must come after b (a is greater than b).
    // Returns 0, or a negative status that ends the sort. The base reports
    // every pair as in order.
    virtual int compare(const void* a, const void* b, bool& out_of_order);

  private:
    int sift_down(std::size_t k, std::size_t s);
    unsigned char* element(std::size_t position) const {
        return base_ + (position - 1) * static_cast<std::size_t>(element_size_);
    }
    void copy(void* to, const void* from) const;
    void swap(unsigned char* a, unsigned char* b) const;

    std::int32_t element_size_ = 0;
    bool busy_ = false;
    unsigned char* base_ = nullptr;
    alignas(std::max_align_t) std::array<unsigned char, k_sort_inline_scratch> inline1_{};
    alignas(std::max_align_t) std::array<unsigned char, k_sort_inline_scratch> inline2_{};
    unsigned char* scratch1_ = nullptr;
    unsigned char* scratch2_ = nullptr;
};
