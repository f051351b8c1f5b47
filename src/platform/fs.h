// The file system as the engines see it: Shift-JIS path strings in, integer
// results and file facts out. The only place that includes POSIX headers for
// files; every name is converted with native_path.h at the call.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

// Attribute bits, with their Linux meaning.
inline constexpr std::uint32_t k_attr_readonly = 0x01; // owner-write bit clear
inline constexpr std::uint32_t k_attr_hidden = 0x02;   // name starts with "."
inline constexpr std::uint32_t k_attr_system = 0x04;   // device, socket or fifo
inline constexpr std::uint32_t k_attr_directory = 0x10;
inline constexpr std::uint32_t k_attr_archive = 0x20; // regular file
inline constexpr std::uint32_t k_attr_normal = 0x80;  // only when no other bit is set
inline constexpr std::uint32_t k_attr_temporary = 0x100;
inline constexpr std::uint32_t k_attr_link = 0x400; // symbolic link (never descended into)
inline constexpr std::uint32_t k_attr_offline = 0x1000;

// File times are nanoseconds since 1970-01-01 UTC.
struct file_facts {
    std::int64_t size = 0;
    std::uint32_t attributes = 0;
    std::int64_t write_time = 0;
    std::int64_t access_time = 0;
    std::int64_t change_time = 0;
    std::int64_t creation_time = 0; // birth time where the file system has one, else write time
    bool has_birth_time = false;
};

// Facts of a path (a symbolic link reports its target's facts plus k_attr_link;
// a dangling link reports itself). 0, or -1 with errno in *err.
int query_facts(const char* path, file_facts& out, int* err = nullptr);

// Folder enumeration without "." and "..".
struct dir_entry {
    std::string name; // Shift-JIS (escaped where CP932 cannot hold the name)
    file_facts facts;
    bool facts_ok = false;
};
class dir_reader {
  public:
    dir_reader();
    ~dir_reader();
    dir_reader(const dir_reader&) = delete;
    dir_reader& operator=(const dir_reader&) = delete;
    // 0, or -1 with errno in *err.
    int open(const char* folder, int* err = nullptr);
    // true with the next entry; false at the end.
    bool next(dir_entry& out);
    void close();

  private:
    struct impl;
    std::unique_ptr<impl> m_;
};

bool path_exists(const char* path);
// An existing folder (following links), writable or not.
bool is_folder(const char* path);
// Exists, is a folder, and this process may create files in it.
// 0; -1 missing; -2 not a folder; -3 not writable.
int check_folder_usable(const char* path);

// true when both paths name one existing file (same device and inode).
bool same_file(const char* a, const char* b);

// fopen on a Shift-JIS path.
std::FILE* open_stream(const char* path, const char* mode);

// Renames or moves a file or folder; across file systems a file is copied,
// then the source deleted. 0, or -1 with errno in *err.
int move_path(const char* from, const char* to, bool replace, bool write_through, int* err);
// Copies a regular file with its permission bits and times. The copy is
// written beside the target and renamed into place, so a failure never
// leaves a half-written target. 0, or -1 with errno in *err.
int copy_regular_file(const char* from, const char* to, bool overwrite, bool write_through,
                      int* err);
// Writes a whole file safely: the bytes go to a new file beside it, reach
// the disk, and are renamed over the old one, which keeps its permission
// bits; on any failure the old file stays as it was and nothing is left
// behind. 0, or -1 with errno in *err.
int replace_file_contents(const char* path, const void* bytes, std::size_t count, int* err);
// Deletes a file (not a folder). 0, or -1 with errno.
int remove_file(const char* path, int* err);
// Creates one folder. 0, or -1 with errno (EEXIST when it exists).
int create_folder(const char* path, int* err);

// Creates a new empty file named prefix + random characters in the folder,
// atomically (two processes never get the same name), and returns its path
// ("folder/prefixXXXXXX") in Shift-JIS. 0, or -1 with errno.
int create_unique_file(const char* folder, const char* prefix, std::string& out, int* err);

// The running program's full path in Shift-JIS; empty on failure.
std::string executable_path();
// The current folder in Shift-JIS; empty on failure.
std::string current_folder();
// An environment variable converted to Shift-JIS; false when unset or empty.
bool environment(const char* name, std::string& out);

// Calendar form of a file time in the local time zone (localtime_r).
struct calendar_time {
    int year = 0, month = 0, day_of_week = 0, day = 0;
    int hour = 0, minute = 0, second = 0, milliseconds = 0;
};
// 0; -2 when the time is outside what the system can convert.
int local_calendar(std::int64_t file_time, calendar_time& out);
// Seconds since the epoch of a file time (runtime time type).
inline std::int64_t to_seconds(std::int64_t file_time) {
    return file_time >= 0 ? file_time / 1000000000 : -((-file_time + 999999999) / 1000000000);
}

} // namespace platform
