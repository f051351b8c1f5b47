#include "filecmp/c_filecmp_file.h"

#include "platform/fs.h"
#include "textcode/code_kinds.h"

#include <cstring>
#include <new>

c_filecmp_file::c_filecmp_file() {
    // The comparison never looks at the detected code; skip that pass.
    detect_on_open = false;
    temp_prefix = "v2cmp_";
}

c_filecmp_file::~c_filecmp_file() = default;

void c_filecmp_file::release() {
    close();
    loaded_ = false;
    file_path_.clear();
    disk_size_ = 0;
    std::vector<char>().swap(text_);
    text_size_ = 0;
    words_.clear();
    picture_.clear();
    stream_.reset();
}

int c_filecmp_file::check_path(const char* path, bool allow_empty) {
    if (!path || !*path) return k_load_bad_argument;
    platform::file_facts facts;
    if (platform::query_facts(path, facts) != 0) return k_load_missing;
    if (facts.attributes & platform::k_attr_directory) return k_load_missing;
    // Devices, sockets and pipes are no files to compare (a pipe would block).
    if (facts.attributes & platform::k_attr_system) return k_load_open_failed;
    if (facts.size < 0 || (facts.size == 0 && !allow_empty)) return k_load_empty;
    try {
        file_path_ = path;
    } catch (const std::bad_alloc&) {
        return k_load_no_memory;
    }
    disk_size_ = facts.size;
    return 0;
}

namespace {

// Whether loaded bytes are already what the conversion to Shift-JIS with CR LF
// would make of them, but for a line end it adds after a last line without
// one: a code it leaves as it is, every line end CR LF, no zero byte (at
// which it would stop).
bool already_converted(const char* text, std::int32_t n, int code, bool& add_line_end) {
    if (code != k_code_undecided && code != k_code_ascii && code != k_code_sjis &&
        code != k_code_euc_or_sjis)
        return false;
    for (std::int32_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '\0' || c == '\n') return false;
        if (c == '\r') {
            if (i + 1 >= n || text[i + 1] != '\n') return false;
            ++i;
        }
    }
    add_line_end = n >= 2 ? !(text[n - 2] == '\r' && text[n - 1] == '\n') : n > 0;
    return true;
}

} // namespace

int c_filecmp_file::take_text(bool add_line_end) {
    const std::int32_t n = size();
    const std::size_t total = static_cast<std::size_t>(n) + (add_line_end ? 2 : 0);
    if (total > static_cast<std::size_t>(k_load_limit)) return k_load_no_memory;
    try {
        text_.resize(total + 1);
    } catch (const std::bad_alloc&) {
        return k_load_no_memory;
    }
    std::memcpy(text_.data(), data(), static_cast<std::size_t>(n));
    if (add_line_end) std::memcpy(text_.data() + n, "\r\n", 2);
    text_[total] = 0;
    text_size_ = static_cast<std::int32_t>(total);
    return 0;
}

int c_filecmp_file::load_text(const char* path, const t_unit_separators& separators,
                              const std::string& temp_folder_path) {
    release();
    kind_ = k_load_text;
    if (int r = check_path(path); r != 0) return r;
    temp_folder = temp_folder_path;

    // Texts that are Shift-JIS (or ASCII) with CR LF already are taken as
    // they are: converting them would only copy them through a temporary
    // file.
    convert = false;
    detect_on_open = true;
    int opened = open(nullptr, path);
    if (opened == 1) {
        release();
        return k_load_empty;
    }
    bool add_line_end = false;
    bool taken = false;
    if (opened == 0 && already_converted(data(), size(), detected_code(), add_line_end)) {
        if (int r = take_text(add_line_end); r != 0) {
            release();
            return r;
        }
        taken = true;
    }
    close();

    if (!taken) {
        convert = true;
        detect_on_open = false;
        opened = open(nullptr, path);
        if (opened != 0) {
            release();
            if (opened == 1) return k_load_empty;
            if (opened == -9) return k_load_no_memory;
            if (opened == -6 || opened == -7) return k_load_convert;
            return k_load_open_failed;
        }
        // A private copy, so that the temporary copy on disk is gone as soon
        // as the file is loaded.
        const int r = take_text(false);
        close();
        if (r != 0) {
            release();
            return r;
        }
    }
    if (text_size_ <= 0) {
        release();
        return k_load_empty;
    }
    if (int r = words_.cut(text_.data(), text_size_, separators); r != 0) {
        release();
        return r == k_words_no_memory ? k_load_no_memory : k_load_cut;
    }
    loaded_ = true;
    return 0;
}

int c_filecmp_file::load_raw(const char* path) {
    release();
    kind_ = k_load_raw;
    if (int r = check_path(path, true); r != 0) return r;
    stream_.reset(platform::open_stream(path, "rb"));
    if (!stream_) {
        release();
        return k_load_open_failed;
    }
    // Reads go straight into the caller's blocks.
    std::setvbuf(stream_.get(), nullptr, _IONBF, 0);
    loaded_ = true;
    return 0;
}

int c_filecmp_file::load_image(const char* path) {
    release();
    kind_ = k_load_image;
    if (!path || !*path) return k_load_bad_argument;
    if (platform::image_kind_of(path) == platform::image_kind::none) return k_load_unknown_type;
    if (int r = check_path(path); r != 0) return r;
    switch (platform::load_image(path, picture_)) {
    case 0:
        break;
    case platform::k_image_open_failed:
    case platform::k_image_io_error:
        release();
        return k_load_open_failed;
    case platform::k_image_no_memory:
        release();
        return k_load_no_memory;
    default:
        release();
        return k_load_bad_picture;
    }
    if (picture_.empty()) {
        release();
        return k_load_bad_picture;
    }
    loaded_ = true;
    return 0;
}

std::size_t c_filecmp_file::memory_bytes() const {
    return sizeof(*this) + text_.capacity() + words_.memory_bytes() +
           picture_.pixels().capacity() * sizeof(std::uint32_t);
}
