// The output file of a text job, written through a buffer that a thread of
// its own writes out while the job fills the other one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

class t_background_writer;

class t_job_output {
  public:
    t_job_output();
    ~t_job_output();
    t_job_output(const t_job_output&) = delete;
    t_job_output& operator=(const t_job_output&) = delete;

    // Creates the file; it must not exist yet (two jobs never share one).
    // 0; -1 when it exists; -2 when it cannot be created.
    int create(const char* path);
    // Appends bytes; false when a write to the file failed.
    bool write(const char* bytes, std::int32_t n) {
        if (n <= static_cast<std::int32_t>(k_size) - used_) {
            std::memcpy(buffer_.get() + used_, bytes, static_cast<std::size_t>(n));
            used_ += n;
            return true;
        }
        return write_slow(bytes, n);
    }
    bool write_eol() { return write("\r\n", 2); }
    // Room for up to k_room bytes written in place, then commit(end); null
    // when a write to the file failed.
    static constexpr std::int32_t k_room = 1 << 16;
    char* room() {
        if (used_ + k_room > static_cast<std::int32_t>(k_size) && !flush()) return nullptr;
        return buffer_.get() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::int32_t>(end - buffer_.get()); }
    // Flushes and closes: false when anything could not be written.
    bool close();
    bool is_open() const { return file_ != nullptr; }

  private:
    static constexpr std::size_t k_size = 1 << 20;
    bool write_slow(const char* bytes, std::int32_t n);
    bool flush();

    std::FILE* file_ = nullptr;
    std::unique_ptr<t_background_writer> writer_;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<char[]> spare_; // the buffer being written
    std::int32_t used_ = 0;
    bool failed_ = false;
};
