/*
 * Wraps the platform layer's file, folder and memory calls in small functions that return 0 or a
 * negative code. load_file gets a zero-filled mapping from create_region, reads the whole file
 * into it and hands the mapping to the caller, who frees it with unload_file. The temporary and
 * numbered name functions probe or create files until a free name turns up. stream_ptr closes
 * streams on every early return, while write_bytes and save_stream release it to check fclose
 * themselves.
 */
#include "foundation/file_utils.h"

#include "platform/fs.h"
#include "platform/memory.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Deleter that lets unique_ptr close a stream on every early return; a null stream is skipped.
struct stream_closer {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using stream_ptr = std::unique_ptr<std::FILE, stream_closer>;

// A name format is used with a caller's integer only when it holds exactly
// one integer field and nothing else that would read an argument.
bool single_integer_format(const char* format) {
    // Counts conversion fields, where %% is literal and does not count. Flags, a width of up to
    // three digits and a precision of up to three digits may come before a d, i, u, x, X or o
    // conversion. Anything else rejects the format: a length modifier such as l, a * width, or a
    // lone % at the end. Example: "log%03d.txt" passes with one field, "%d_%d" fails with two, and
    // "%ld" fails at the l.
    int fields = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p))
            ++p;
        for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
            if (++digits > 3) return false;
        if (*p == '.') {
            ++p;
            for (int digits = 0; *p >= '0' && *p <= '9'; ++p)
                if (++digits > 3) return false;
        }
        if (!*p || !std::strchr("diuxXo", *p)) return false;
        ++fields;
    }
    return fields == 1;
}

} // namespace

// The name argument is ignored, and region is written only when map_zeroed succeeds.
int create_region(const char*, std::size_t size, t_region* region) {
    if (!region) return -1;
    void* base = platform::map_zeroed(size);
    if (!base) return -1;
    region->base = base;
    region->length = size;
    return 0;
}

int load_file(const char* path, t_region* region, char** data, std::int32_t* size) {
    if (!path || !region || !data || !size) return -1;
    std::int64_t n = file_size(path);
    if (n < 0) return -2;
    // The limit keeps the size inside the int32 out-parameter and below the rounded mapping's
    // overflow.
    if (n >= k_load_limit) return -6;
    // Rounds the size up to a multiple of 4 and adds 4, which leaves room for the zero at data[n]
    // and at least four zero bytes after the content. Example: n = 10 gives 13 / 4 * 4 + 4 = 16,
    // and n = 12 also gives 16.
    std::size_t length = (static_cast<std::size_t>(n) + 3) / 4 * 4 + 4;
    t_region r;
    if (create_region(nullptr, length, &r) != 0) return -3;
    stream_ptr f(platform::open_stream(path, "rb"));
    // Every failure after the mapping unmaps it, so the caller's region, data and size are written
    // only on success.
    if (!f) {
        platform::unmap(r.base, r.length);
        return -4;
    }
    // An empty file is refused here. Reading one element of n bytes makes any short read fail as
    // well.
    if (n == 0 || std::fread(r.base, static_cast<std::size_t>(n), 1, f.get()) != 1) {
        platform::unmap(r.base, r.length);
        return -5;
    }
    // The mapping is already zero-filled, so this store only makes the terminator at data[n]
    // explicit.
    static_cast<char*>(r.base)[n] = 0;
    *region = r;
    *data = static_cast<char*>(r.base);
    *size = static_cast<std::int32_t>(n);
    return 0;
}

// The data pointer is not used. The region is unmapped by its own base and length, then reset to
// empty.
void unload_file(t_region* region, char*) {
    if (!region) return;
    platform::unmap(region->base, region->length);
    *region = t_region{};
}

std::int64_t file_size(const char* path) {
    platform::file_facts facts;
    if (platform::query_facts(path, facts) != 0) return -1;
    return facts.size;
}

// Every out-pointer is optional and only non-null ones are written; to_seconds turns each platform
// time into seconds.
int file_status(const char* path, std::int64_t* size, std::time_t* last_access,
                std::time_t* last_write, std::time_t* creation) {
    if (!path) return -1;
    platform::file_facts facts;
    if (platform::query_facts(path, facts) != 0) return -2;
    if (size) *size = facts.size;
    if (last_access)
        *last_access = static_cast<std::time_t>(platform::to_seconds(facts.access_time));
    if (last_write) *last_write = static_cast<std::time_t>(platform::to_seconds(facts.write_time));
    if (creation) *creation = static_cast<std::time_t>(platform::to_seconds(facts.creation_time));
    return 0;
}

int file_times(const char* path, t_filetime* creation, t_filetime* last_access,
               t_filetime* last_write, int* err) {
    // Unlike in file_status, all three time outputs are required here. err is passed through to
    // the query.
    if (!path || !creation || !last_access || !last_write) return -1;
    platform::file_facts facts;
    if (platform::query_facts(path, facts, err) != 0) return -2;
    *creation = facts.creation_time;
    *last_access = facts.access_time;
    *last_write = facts.write_time;
    return 0;
}

int file_attributes(const char* path, std::uint32_t* attributes, int* err) {
    if (!path || !attributes) return -1;
    platform::file_facts facts;
    if (platform::query_facts(path, facts, err) != 0) return -2;
    *attributes = facts.attributes;
    return 0;
}

// Copies the calendar breakdown field by field. out stays unchanged when the conversion fails.
int to_local_time(const t_filetime* time, t_systemtime* out) {
    if (!time || !out) return -1;
    platform::calendar_time c;
    if (platform::local_calendar(*time, c) != 0) return -2;
    *out = t_systemtime{c.year, c.month,  c.day_of_week, c.day,
                        c.hour, c.minute, c.second,      c.milliseconds};
    return 0;
}

int move_file(const char* from, const char* to, bool replace, bool write_through, int* err) {
    if (!from || !to) return -1;
    return platform::move_path(from, to, replace, write_through, err) == 0 ? 0 : -2;
}

// A plain move never replaces an existing target and does not request write-through.
int move_file_plain(const char* from, const char* to, int* err) {
    return move_file(from, to, false, false, err);
}

int copy_file(const char* from, const char* to, bool overwrite, int* err) {
    if (!from || !to) return -1;
    return platform::copy_regular_file(from, to, overwrite, false, err) == 0 ? 0 : -2;
}

// A plain copy overwrites an existing target, the opposite default from move_file_plain.
int copy_file_plain(const char* from, const char* to, int* err) {
    return copy_file(from, to, true, err);
}

int delete_file(const char* path, int* err) {
    if (!path) return -1;
    return platform::remove_file(path, err) == 0 ? 0 : -2;
}

int write_bytes(const char* path, const char* mode, const void* bytes, std::size_t count) {
    stream_ptr f(platform::open_stream(path, mode));
    if (!f) return -1;
    // A count of zero writes nothing and needs no bytes, so the file is only opened in the given
    // mode. Writing one element of count bytes turns any short write into -2.
    if (count > 0 && (!bytes || std::fwrite(bytes, count, 1, f.get()) != 1)) return -2;
    // A full disk often shows only when the buffer is flushed.
    if (std::fclose(f.release()) != 0) return -2;
    return 0;
}

int save_stream(const char* path, std::FILE* in, char* buffer, std::int32_t size) {
    if (!path) return -1;
    if (!in) return -5;
    // A 1 KiB stack buffer is used when the caller gives no buffer or a size that is not positive.
    char local[1024];
    if (!buffer || size <= 0) {
        buffer = local;
        size = sizeof local;
    }
    stream_ptr f(platform::open_stream(path, "wb"));
    if (!f) return -3;
    for (;;) {
        std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(size), in);
        if (n > 0 && std::fwrite(buffer, 1, n, f.get()) != n) return -4;
        // A short read ends the loop only at end of file, and a read error returns -5 after that
        // chunk has been written. A short read with neither flag set simply reads again. On the -4
        // and -5 paths stream_ptr closes the output, which keeps what was written so far.
        if (n < static_cast<std::size_t>(size)) {
            if (std::ferror(in)) return -5;
            if (std::feof(in)) break;
        }
    }
    // release hands the stream to fclose so that a write error that shows up only at the flush is
    // reported as -4.
    if (std::fclose(f.release()) != 0) return -4;
    return 0;
}

int save_input_stream(const char* path, char* buffer, std::int32_t size) {
    return save_stream(path, stdin, buffer, size);
}

int temp_name_into(const char* folder, const char* prefix, char* buffer, std::size_t buffer_size) {
    // The buffer is checked before any file is made.
    if (!buffer || buffer_size == 0) return -1;
    std::string name;
    if (platform::create_unique_file(folder ? folder : ".", prefix ? prefix : "tmp.", name,
                                     nullptr) != 0)
        return -2;
    // When the created path does not fit with its terminator, the new empty file is removed again
    // before returning -2.
    if (name.size() + 1 > buffer_size) {
        platform::remove_file(name.c_str(), nullptr);
        return -2;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}

// out is written only on success; the default prefix here is "tmp_".
int temp_name(const char* folder, const char* prefix, std::string* out) {
    if (!out) return -1;
    std::string name;
    if (platform::create_unique_file(folder ? folder : ".", prefix ? prefix : "tmp_", name,
                                     nullptr) != 0)
        return -2;
    *out = std::move(name);
    return 0;
}

int usable_folder(const char* path) {
    return platform::check_folder_usable(path);
}

int temp_folder(std::string& folder) {
    if (!folder.empty() && usable_folder(folder.c_str()) == 0) return 0;
    std::string candidate;
    for (const char* name : {"TEMP", "TMP", "TMPDIR"}) {
        // A variable whose folder fails usable_folder moves the search on to the next name. folder
        // is assigned only from a candidate that passed.
        if (platform::environment(name, candidate) && usable_folder(candidate.c_str()) == 0) {
            folder = candidate;
            return 0;
        }
    }
    if (usable_folder("/tmp") == 0) {
        folder = "/tmp";
        return 0;
    }
    candidate = platform::current_folder();
    if (!candidate.empty() && usable_folder(candidate.c_str()) == 0) {
        folder = candidate;
        return 0;
    }
    return -1;
}

int numbered_name(const char* folder, const char* format, std::string* out) {
    if (!folder || !format || !out || !single_integer_format(format)) return -1;
    std::string path;
    // n is a long so that the loop can end after INT_MAX without an int overflowing. Each n is
    // cast to int for the single integer field that single_integer_format checked.
    for (long n = 0; n <= INT_MAX; ++n) {
        // The first snprintf measures the name, and the second writes it into a string one byte
        // longer for the terminator, which resize then drops. Example: "f%02d" with n = 7 gives
        // len 3 and the name "f07".
        int len = std::snprintf(nullptr, 0, format, static_cast<int>(n));
        if (len < 0) return -1;
        std::string name(static_cast<std::size_t>(len) + 1, '\0');
        std::snprintf(name.data(), name.size(), format, static_cast<int>(n));
        name.resize(static_cast<std::size_t>(len));
        path = folder;
        // A slash is added only when folder does not already end in one. An empty folder gives a
        // bare name.
        if (!path.empty() && path.back() != '/') path += '/';
        path += name;
        // The path is only tested for existence, not created. The first missing one is returned.
        if (!platform::path_exists(path.c_str())) {
            *out = std::move(path);
            return 0;
        }
    }
    return -2;
}

int make_folder(const char* path) {
    if (!path) return -1;
    if (platform::path_exists(path)) return -2;
    int err = 0;
    // A failure reported as EEXIST, for a path that appeared after the check above, maps to the
    // same -2 as an existing path.
    if (platform::create_folder(path, &err) != 0) return err == EEXIST ? -2 : -3;
    return 0;
}

int executable_path(char* buffer, std::size_t buffer_size) {
    if (!buffer || buffer_size == 0) return -1;
    std::string p = platform::executable_path();
    // An empty result also gives -1. buffer is left untouched whenever -1 is returned.
    if (p.empty() || p.size() + 1 > buffer_size) return -1;
    std::memcpy(buffer, p.c_str(), p.size() + 1);
    return 0;
}

int alloc_global_block(std::size_t size, void** handle, void** pointer) {
    if (!handle || !pointer) return -1;
    // A zero size is raised to 1 so that calloc always makes a real block. handle and pointer get
    // the same address, which free_global_block frees by handle.
    void* p = std::calloc(size ? size : 1, 1);
    if (!p) return -1;
    *handle = p;
    *pointer = p;
    return 0;
}

void free_global_block(void* handle) {
    std::free(handle);
}
