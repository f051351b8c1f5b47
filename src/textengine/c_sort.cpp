/*
 * Implements the heap sort declared in c_sort.h. sort() checks its arguments, points the two
 * scratch slots at the inline arrays or at heap blocks, builds a max-heap over 1-based positions
 * with sift_down, then swaps the root to the end again and again and sifts the shorter heap. copy
 * and swap move whole elements by element_size_. A guard object resets busy_ and the three
 * pointers on every return, early or not, so the object can sort again afterwards.
 */
#include "textengine/c_sort.h"

#include <cstring>
#include <memory>
#include <new>

int c_sort::compare(const void* a, const void* b, bool& out_of_order) {
    (void)a, (void)b;
    out_of_order = false;
    return 0;
}

void c_sort::copy(void* to, const void* from) const {
    // Fixed sizes let the compiler move pointers and small values as single
    // loads and stores.
    switch (element_size_) {
    case 1:
        std::memcpy(to, from, 1);
        break;
    case 2:
        std::memcpy(to, from, 2);
        break;
    case 4:
        std::memcpy(to, from, 4);
        break;
    case 8:
        std::memcpy(to, from, 8);
        break;
    default:
        std::memcpy(to, from, static_cast<std::size_t>(element_size_));
        break;
    }
}

namespace {
// Goes through memcpy into locals of T, so elements at any byte address need no alignment for T.
template <class T> void swap_value(unsigned char* a, unsigned char* b) {
    T x, y;
    std::memcpy(&x, a, sizeof(T));
    std::memcpy(&y, b, sizeof(T));
    std::memcpy(a, &y, sizeof(T));
    std::memcpy(b, &x, sizeof(T));
}
} // namespace

// The default case borrows scratch1_, never scratch2_, because sift_down keeps the element it is
// placing in scratch2_ while swaps may run.
void c_sort::swap(unsigned char* a, unsigned char* b) const {
    switch (element_size_) {
    case 1:
        swap_value<std::uint8_t>(a, b);
        break;
    case 2:
        swap_value<std::uint16_t>(a, b);
        break;
    case 4:
        swap_value<std::uint32_t>(a, b);
        break;
    case 8:
        swap_value<std::uint64_t>(a, b);
        break;
    default:
        copy(scratch1_, a);
        copy(a, b);
        copy(b, scratch1_);
        break;
    }
}

// Sifts the element at position k down within positions 1..s. The element
// being placed waits in scratch 2; on a failed compare it is put back at the
// current hole, so the array never loses or doubles an element.
int c_sort::sift_down(std::size_t k, std::size_t s) {
    copy(scratch2_, element(k));
    // Position k has a child only while k <= s/2: with s = 5, positions 1 and 2 have children, 3
    // to 5 are leaves.
    while (k <= s / 2) {
        std::size_t c = 2 * k;
        bool greater = false;
        if (c + 1 <= s) {
            if (int r = compare(element(c + 1), element(c), greater); r < 0) {
                copy(element(k), scratch2_);
                return r;
            }
            // Take the larger child, so the parent stays at least as large as both.
            if (greater) ++c;
        }
        if (int r = compare(scratch2_, element(c), greater); r < 0) {
            copy(element(k), scratch2_);
            return r;
        }
        // An equal child still moves up; only a strictly greater waiting element stops the sift.
        if (greater) break;
        copy(element(k), element(c));
        k = c;
    }
    copy(element(k), scratch2_);
    return 0;
}

int c_sort::sort(void* array, std::int32_t element_size, std::int32_t count) {
    // The running sort owns the flag; a nested call must not clear it.
    if (busy_) return k_sort_busy;
    busy_ = true;
    std::unique_ptr<unsigned char[]> heap1;
    std::unique_ptr<unsigned char[]> heap2;
    struct finish {
        c_sort& s;
        ~finish() {
            s.busy_ = false;
            s.base_ = nullptr;
            s.scratch1_ = nullptr;
            s.scratch2_ = nullptr;
        }
    } on_return{*this};

    // This check runs after busy_ is set so the guard clears it; a one-element array returns
    // k_sort_bad_argument, not 0.
    if (!array || element_size <= 0 || count < 2) return k_sort_bad_argument;
    element_size_ = element_size;
    base_ = static_cast<unsigned char*>(array);
    if (element_size <= k_sort_inline_scratch) {
        scratch1_ = inline1_.data();
        scratch2_ = inline2_.data();
    } else {
        const auto bytes = static_cast<std::size_t>(element_size);
        heap1.reset(new (std::nothrow) unsigned char[bytes]);
        if (!heap1) return k_sort_no_scratch1;
        heap2.reset(new (std::nothrow) unsigned char[bytes]);
        if (!heap2) return k_sort_no_scratch2;
        scratch1_ = heap1.get();
        scratch2_ = heap2.get();
    }

    const auto n = static_cast<std::size_t>(count);
    // The size_t loop ends when k reaches 0; with n = 5 it sifts positions 2 then 1.
    for (std::size_t k = n / 2; k >= 1; --k)
        if (int r = sift_down(k, n); r < 0) return r;
    for (std::size_t m = n; m >= 2; --m) {
        // The largest element goes to position m, and positions 1 to m - 1 are made a heap again.
        swap(element(1), element(m));
        if (int r = sift_down(1, m - 1); r < 0) return r;
    }
    return 0;
}
