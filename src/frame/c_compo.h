// The base of every window controller: reading and writing the controller's
// fields in its window's settings file.
//
// The file is given either by its path (each call reads the file afresh, and
// a write saves it at once) or as a file object the caller loaded (a write
// saves it at once when it changed anything; several windows share a settings
// file, so keep such an object only for a batch of calls).
//
// Results: 0 done; -1 when the file, the section or the key is missing: not
// given (empty path, null object, empty name), or, on reading, not in the
// file, which then leaves the field as it is; -2 when the file operation
// fails: the file exists but could not be read (nothing is read, nothing is
// written then), it could not be saved, or it cannot hold the name or value
// (a line break in it, "=" in a key, "]" in a section).
//
// Strings are written between double quotes ("" for an empty string),
// numbers in decimal, booleans as 1 and 0. A read passes the field's current
// value as the default: a value that is not a number where one is wanted
// also leaves the field as it is (and gives 0).
#pragma once

#include "foundation/c_buffer.h"
#include "platform/profile_file.h"

#include <cstdint>
#include <string>
#include <string_view>

class c_compo {
  public:
    using file_t = platform::profile_file*;

    static int write_string(file_t file, std::string_view section, std::string_view key,
                            std::string_view value);
    // A null value is written as the empty string.
    static int write_string(file_t file, std::string_view section, std::string_view key,
                            const char* value);
    static int write_string(file_t file, std::string_view section, std::string_view key,
                            const c_string& value);
    static int write_int(file_t file, std::string_view section, std::string_view key,
                         std::int32_t value);
    static int write_bool(file_t file, std::string_view section, std::string_view key, bool value);

    static int read_int(file_t file, std::string_view section, std::string_view key,
                        std::int32_t& field);
    static int read_bool(file_t file, std::string_view section, std::string_view key, bool& field);
    // Byte flags receive 1 or 0.
    static int read_bool(file_t file, std::string_view section, std::string_view key,
                         std::uint8_t& field);
    static int read_string(file_t file, std::string_view section, std::string_view key,
                           c_string& field);
    static int read_string(file_t file, std::string_view section, std::string_view key,
                           std::string& field);

    // The same on a file by its path (Shift-JIS). A missing file is created
    // by a write and reads as -1.
    static int write_string(const std::string& path, std::string_view section, std::string_view key,
                            std::string_view value);
    static int write_string(const std::string& path, std::string_view section, std::string_view key,
                            const char* value);
    static int write_string(const std::string& path, std::string_view section, std::string_view key,
                            const c_string& value);
    static int write_int(const std::string& path, std::string_view section, std::string_view key,
                         std::int32_t value);
    static int write_bool(const std::string& path, std::string_view section, std::string_view key,
                          bool value);
    static int read_int(const std::string& path, std::string_view section, std::string_view key,
                        std::int32_t& field);
    static int read_bool(const std::string& path, std::string_view section, std::string_view key,
                         bool& field);
    static int read_bool(const std::string& path, std::string_view section, std::string_view key,
                         std::uint8_t& field);
    static int read_string(const std::string& path, std::string_view section, std::string_view key,
                           c_string& field);
    static int read_string(const std::string& path, std::string_view section, std::string_view key,
                           std::string& field);
};
