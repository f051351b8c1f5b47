// Growable byte buffers. Text in them is Shift-JIS bytes, never decoded.
// Results: 0 success, negative failure, 1 nothing to do.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

class c_buffer {
  public:
    c_buffer() = default;
    c_buffer(const c_buffer&) = delete;
    c_buffer& operator=(const c_buffer&) = delete;
    c_buffer(c_buffer&&) noexcept;
    c_buffer& operator=(c_buffer&&) noexcept;
    ~c_buffer() = default;

    // -1 for a granule of 0 or less.
    int set_block_size(std::int32_t bytes);
    std::int32_t block_size() const { return block_size_; }

    // Room for n more bytes: 1 already there, 0 after growing, -1 out of memory
    // (old content kept).
    int reserve(std::int32_t n);
    // Appends n bytes (zero bytes when source is null): 0; -1 for n <= 0;
    // -2 when growing failed.
    int append(const void* source, std::int32_t n);
    // Zero-fills the block and sets the length to 0; the block stays.
    void clear();
    // Frees the block.
    void release();

    char* data() { return data_.get(); }
    const char* data() const { return data_.get(); }
    std::int32_t length() const { return length_; }
    std::int32_t capacity() const { return capacity_; }
    bool is_text() const { return text_mode_; }
    std::string_view view() const {
        return data_ ? std::string_view(data_.get(), static_cast<std::size_t>(length_))
                     : std::string_view();
    }

  protected:
    explicit c_buffer(bool text_mode) : text_mode_(text_mode) {}
    // Shortens the content (n <= length); text buffers keep their terminator.
    void truncate(std::int32_t n);

  private:
    bool text_mode_ = false;
    std::unique_ptr<char[]> data_;
    std::int32_t length_ = 0;
    std::int32_t capacity_ = 0;
    std::int32_t block_size_ = 1024;
};

class c_buffer_ex : public c_buffer {
  public:
    c_buffer_ex() = default;

  protected:
    explicit c_buffer_ex(bool text_mode) : c_buffer(text_mode) {}
};

// A byte string that always keeps a terminating zero after its content.
class c_string : public c_buffer_ex {
  public:
    c_string() : c_buffer_ex(true) {}
    explicit c_string(std::string_view text) : c_buffer_ex(true) { assign(text); }

    // clear, then append: same results as append.
    int assign(const void* source, std::int32_t n);
    int assign(std::string_view text);
    int append(const void* source, std::int32_t n) { return c_buffer::append(source, n); }
    int append(std::string_view text);
    bool is_empty() const { return length() == 0; }
    // The content as a zero-terminated string ("" while nothing was stored).
    const char* c_str() const { return data() ? data() : ""; }
    void set_length(std::int32_t n) { truncate(n); }
};
