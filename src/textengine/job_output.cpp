#include "textengine/job_output.h"

#include "foundation/background_writer.h"
#include "platform/fs.h"

#include <cstring>

t_job_output::t_job_output()
    : buffer_(std::make_unique_for_overwrite<char[]>(k_size)),
      spare_(std::make_unique_for_overwrite<char[]>(k_size)) {}

t_job_output::~t_job_output() {
    close();
}

int t_job_output::create(const char* path) {
    close();
    if (platform::path_exists(path)) return -1;
    // "x": exclusive creation, so a name taken meanwhile is never reused.
    file_ = platform::open_stream(path, "wbx");
    if (!file_) return platform::path_exists(path) ? -1 : -2;
    writer_ = std::make_unique<t_background_writer>(file_);
    used_ = 0;
    failed_ = false;
    return 0;
}

// Hands the filled buffer to the writer and goes on in the other one.
bool t_job_output::flush() {
    if (used_ > 0 && !failed_ &&
        (!writer_ || !writer_->hand_over(buffer_, spare_, static_cast<std::size_t>(used_))))
        failed_ = true;
    used_ = 0;
    return !failed_;
}

bool t_job_output::write_slow(const char* bytes, std::int32_t n) {
    if (!flush()) return false;
    if (n >= static_cast<std::int32_t>(k_size)) {
        // Too big for a buffer: written here, after what is queued.
        if (!writer_->wait() || std::fwrite(bytes, 1, static_cast<std::size_t>(n), file_) !=
                                    static_cast<std::size_t>(n))
            failed_ = true;
        return !failed_;
    }
    std::memcpy(buffer_.get(), bytes, static_cast<std::size_t>(n));
    used_ = n;
    return true;
}

bool t_job_output::close() {
    if (!file_) return !failed_;
    bool ok = flush();
    if (writer_ && !writer_->wait()) ok = false;
    writer_.reset();
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    failed_ = !ok;
    return ok;
}
