/*
 * Implements the growable byte buffer as one zero-filled block, grown in whole blocks of the block
 * size, with a zero byte kept after the content of text buffers. reserve() does all the growing by
 * copying the old content into a fresh block. append() and the c_string helpers build on it, and
 * clear() and truncate() shorten the content without freeing the block.
 */
#include "foundation/c_buffer.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

c_buffer::c_buffer(c_buffer&& o) noexcept
    : text_mode_(o.text_mode_), data_(std::move(o.data_)), length_(std::exchange(o.length_, 0)),
      capacity_(std::exchange(o.capacity_, 0)), block_size_(o.block_size_) {}

c_buffer& c_buffer::operator=(c_buffer&& o) noexcept {
    if (this != &o) {
        data_ = std::move(o.data_);
        length_ = std::exchange(o.length_, 0);
        capacity_ = std::exchange(o.capacity_, 0);
        block_size_ = o.block_size_;
    }
    return *this;
}

int c_buffer::set_block_size(std::int32_t bytes) {
    if (bytes <= 0) return -1;
    block_size_ = bytes;
    return 0;
}

int c_buffer::reserve(std::int32_t n) {
    if (n < 0) return -1;
    const std::int64_t need = static_cast<std::int64_t>(length_) + n;
    // Text buffers need strict room for the terminator: with block 1024, length 0 and n 1024, a
    // text buffer grows to 2048 and a binary one to 1024.
    if (text_mode_ ? need < capacity_ : need <= capacity_) return 1;

    const std::int64_t s = block_size_;
    std::int64_t cap;
    if (text_mode_) {
        cap = (need / s + 1) * s;
    } else {
        cap = need % s == 0 ? need : (need / s + 1) * s;
    }
    // Capacity must fit int32; returning here leaves the old block and content untouched.
    if (cap > std::numeric_limits<std::int32_t>::max()) return -1;

    std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<std::size_t>(cap)]);
    if (!block) return -1;
    // Zero-filling the new block gives text buffers their terminator even before append writes
    // one.
    std::memset(block.get(), 0, static_cast<std::size_t>(cap));
    if (length_ > 0) std::memcpy(block.get(), data_.get(), static_cast<std::size_t>(length_));
    data_ = std::move(block);
    capacity_ = static_cast<std::int32_t>(cap);
    return 0;
}

int c_buffer::append(const void* source, std::int32_t n) {
    if (n <= 0) return -1;
    // A growth failure is reported as -2, apart from the -1 of a bad length.
    if (reserve(n) < 0) return -2;
    char* at = data_.get() + length_;
    if (source) {
        std::memcpy(at, source, static_cast<std::size_t>(n));
    } else {
        std::memset(at, 0, static_cast<std::size_t>(n));
    }
    length_ += n;
    // Stays in range because reserve left at least one spare byte for text buffers.
    if (text_mode_) data_[static_cast<std::size_t>(length_)] = 0;
    return 0;
}

void c_buffer::clear() {
    // Zeroing the whole block also puts the text terminator back at index 0.
    if (data_) std::memset(data_.get(), 0, static_cast<std::size_t>(capacity_));
    length_ = 0;
}

void c_buffer::release() {
    data_.reset();
    length_ = 0;
    capacity_ = 0;
}

void c_buffer::truncate(std::int32_t n) {
    // A length at or above the current one is ignored, so this only shortens.
    if (n < 0 || n >= length_) return;
    length_ = n;
    if (text_mode_) data_[static_cast<std::size_t>(n)] = 0;
}

int c_string::assign(const void* source, std::int32_t n) {
    // Clearing comes first, so a failed append leaves the string empty; an n of 0 gives -1 after
    // clearing.
    clear();
    return append(source, n);
}

int c_string::assign(std::string_view text) {
    // Sizes beyond int32 are refused with -2 before anything is cleared.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return -2;
    return assign(text.data(), static_cast<std::int32_t>(text.size()));
}

int c_string::append(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return -2;
    return c_buffer::append(text.data(), static_cast<std::int32_t>(text.size()));
}
