// Free functions through which every engine touches files. Paths are
// Shift-JIS strings; results are 0 on success and small negative codes on
// failure; where the system reports an error number it is handed back
// through the optional err out-parameter. None keeps state between calls.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

// A loaded file's memory: zero-filled, its size rounded up to a multiple of 4
// plus 4, so at least four zero bytes follow the content.
struct t_region {
    void* base = nullptr;
    std::size_t length = 0;
};

// File times: nanoseconds since 1970-01-01 UTC.
using t_filetime = std::int64_t;

// Calendar time (local time after to_local_time).
struct t_systemtime {
    int year = 0, month = 0, day_of_week = 0, day = 0;
    int hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// Attribute bits.
inline constexpr std::uint32_t k_fa_readonly = 0x01;
inline constexpr std::uint32_t k_fa_hidden = 0x02;
inline constexpr std::uint32_t k_fa_system = 0x04;
inline constexpr std::uint32_t k_fa_directory = 0x10;
inline constexpr std::uint32_t k_fa_archive = 0x20;
inline constexpr std::uint32_t k_fa_normal = 0x80;
inline constexpr std::uint32_t k_fa_temporary = 0x100;
inline constexpr std::uint32_t k_fa_link = 0x400;
inline constexpr std::uint32_t k_fa_offline = 0x1000;
inline bool is_readonly(std::uint32_t a) {
    return (a & k_fa_readonly) != 0;
}
inline bool is_hidden(std::uint32_t a) {
    return (a & k_fa_hidden) != 0;
}
inline bool is_system(std::uint32_t a) {
    return (a & k_fa_system) != 0;
}
inline bool is_directory(std::uint32_t a) {
    return (a & k_fa_directory) != 0;
}
inline bool is_archive(std::uint32_t a) {
    return (a & k_fa_archive) != 0;
}
inline bool is_normal(std::uint32_t a) {
    return (a & k_fa_normal) != 0;
}
inline bool is_temporary(std::uint32_t a) {
    return (a & k_fa_temporary) != 0;
}
inline bool is_offline(std::uint32_t a) {
    return (a & k_fa_offline) != 0;
}

// Largest file load_file takes: sizes travel as signed 32-bit values.
inline constexpr std::int64_t k_load_limit = 0x7FFFFFFF - 8;

// 0; -1 a null argument; -2 the size query failed; -3 the region could not be
// made; -4 the file did not open; -5 the read did not complete (also for an
// empty file); -6 the file is 2 GiB or larger. data[size] is 0 afterwards.
int load_file(const char* path, t_region* region, char** data, std::int32_t* size);
void unload_file(t_region* region, char* data);
// A zero-filled region of the size (the name is not used): 0; -1 failed.
int create_region(const char* name, std::size_t size, t_region* region);

// The size, or -1.
std::int64_t file_size(const char* path);
// 0; -1 null path; -2 status query failed. Times in seconds.
int file_status(const char* path, std::int64_t* size = nullptr, std::time_t* last_access = nullptr,
                std::time_t* last_write = nullptr, std::time_t* creation = nullptr);
// 0; -1 a null argument; -2 the file could not be queried.
int file_times(const char* path, t_filetime* creation, t_filetime* last_access,
               t_filetime* last_write, int* err = nullptr);
// 0; -1 a null argument; -2 the query failed.
int file_attributes(const char* path, std::uint32_t* attributes, int* err = nullptr);
// 0; -1 a null argument; -2 conversion failed.
int to_local_time(const t_filetime* time, t_systemtime* out);

// 0; -1 a null name; -2 failure. Moving across file systems copies, then
// deletes the source.
int move_file(const char* from, const char* to, bool replace, bool write_through,
              int* err = nullptr);
int move_file_plain(const char* from, const char* to, int* err = nullptr);
// 0; -1 a null name; -2 failure (also an existing target without overwrite).
int copy_file(const char* from, const char* to, bool overwrite, int* err = nullptr);
int copy_file_plain(const char* from, const char* to, int* err = nullptr);
// 0; -1 null path; -2 failure.
int delete_file(const char* path, int* err = nullptr);

// Writes the block with one write: 0; -1 the file did not open; -2 the write
// (or the flush at closing) failed.
int write_bytes(const char* path, const char* mode, const void* bytes, std::size_t count);
// Copies standard input to the file: 0; -1 null path; -3 the file did not
// open; -4 a chunk was written short; -5 reading the input failed.
int save_input_stream(const char* path, char* buffer = nullptr, std::int32_t size = 0);
// The same from any stream.
int save_stream(const char* path, std::FILE* in, char* buffer = nullptr, std::int32_t size = 0);

// A unique new temporary file (created empty, so that no other process can
// get the same name) in folder (default ".") named prefix (default "tmp.")
// plus random characters; the path is copied into buffer: 0; -1 no buffer;
// -2 no name could be made (or it does not fit).
int temp_name_into(const char* folder, const char* prefix, char* buffer, std::size_t buffer_size);
// The same with default prefix "tmp_", returned in out: 0; -1 no out; -2 no name.
int temp_name(const char* folder, const char* prefix, std::string* out);

// 0 an existing writable folder; -1 null or missing; -2 not a folder; -3 read-only.
int usable_folder(const char* path);
// The folder for temporary files: the caller's choice, "TEMP", "TMP",
// "TMPDIR", "/tmp", the current folder; the first usable one is written back.
// 0; -1 when none is usable (folder unchanged).
int temp_folder(std::string& folder);
// The first "folder/name" (name = format with n = 0, 1, ...) that names no
// existing file: 0; -1 folder or format missing, or a format that is not
// exactly one integer field; -2 every number is taken.
int numbered_name(const char* folder, const char* format, std::string* out);
// 0; -1 null path; -2 it exists already; -3 creation failed.
int make_folder(const char* path);
// The running program's full path: 0, or -1 (also when it does not fit).
int executable_path(char* buffer, std::size_t buffer_size);

// A zero-initialised block; the handle and the pointer are the same block.
int alloc_global_block(std::size_t size, void** handle, void** pointer);
void free_global_block(void* handle);
