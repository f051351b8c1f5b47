// Settings files: "[Section]" lines followed by "Key=Value" lines.
//
// The whole file is held in memory as its lines. Reading compares section and
// key names ignoring ASCII case only (Shift-JIS aware: a trail byte is never
// folded), trims blanks around names and values and removes one pair of
// enclosing double quotes from a value. Writing changes only the lines it has
// to: every other byte of the file (other sections and keys, comments,
// blank lines, key order, their line ends) is kept. Lines written here end
// with CR LF; LF, CR LF and CR are all accepted on reading. Values are raw
// Shift-JIS bytes.
//
// Where a name occurs twice, the first occurrence counts: a key is looked up
// through every section of the name in file order, and the first line found
// is the one read and the one replaced.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class profile_file {
  public:
    profile_file() = default;

    // Reads the file into memory, replacing what was held.
    // 0 read; 1 the file does not exist (held as empty, created on save);
    // -1 no path; -2 the file exists but could not be read (held as empty;
    // save then refuses, so an unreadable file is never replaced).
    int load(const char* path);
    // Holds the bytes as the content of a file at path that is not read
    // (path may be empty: save then needs save_as).
    void assign(std::string_view bytes, const char* path = nullptr);

    const std::string& path() const { return path_; }
    // Result of the last load (0, 1, -1 or -2; 0 after assign or a save).
    int load_result() const { return load_result_; }
    // The content differs from what was last read or written.
    bool modified() const { return modified_; }

    bool has_section(std::string_view section) const;
    bool has_key(std::string_view section, std::string_view key) const;

    // The value with blanks around it and one pair of enclosing double quotes
    // removed. 0 found; -1 not found (out = def).
    int get_string(std::string_view section, std::string_view key, std::string_view def,
                   std::string& out) const;
    // A decimal number with an optional sign, or hexadecimal after "0x";
    // anything else, or a number outside 32 bits, gives the default.
    // 0 read; -1 not found; -3 not a number (out = def either way).
    int get_int(std::string_view section, std::string_view key, std::int32_t def,
                std::int32_t& out) const;
    // A number: 0 is false, any other is true. Codes as get_int.
    int get_bool(std::string_view section, std::string_view key, bool def, bool& out) const;

    // Sets a value in memory, written as given (no quotes are added). A new
    // key goes after the last key of the first section of that name; a new
    // section goes to the end of the file.
    // 0 changed; 1 the value was already so; -1 a name or value that the file
    // could not hold (empty name, blanks around a name, CR or LF anywhere,
    // "]" in a section name, "=" in a key, a key starting with "[" or ";").
    int set_string(std::string_view section, std::string_view key, std::string_view value);
    int set_int(std::string_view section, std::string_view key, std::int32_t value);
    // Written as 1 or 0.
    int set_bool(std::string_view section, std::string_view key, bool value);

    // Removes every line of the key in every section of the name.
    // 0 removed; 1 there was none.
    int remove_key(std::string_view section, std::string_view key);
    // Removes every section of the name with all its lines.
    // 0 removed; 1 there was none.
    int remove_section(std::string_view section);

    // The bytes that save writes.
    std::string content() const;

    // Writes the content to the file: beside it first, flushed to the disk,
    // then renamed over it, so a failure leaves the old file as it was. A
    // symbolic link is followed and stays a link; an existing file keeps its
    // permission bits. 0; -1 no path; -2 the write failed (with errno in
    // *err), or the file was not readable when loaded.
    int save(int* err = nullptr);
    // While deferred, save() only remembers that the content changed: a
    // batch of writes that each save (c_compo) then reaches the disk once,
    // by the save() after defer_saves(false).
    void defer_saves(bool on) { saves_deferred_ = on; }
    // Saves under another path, which becomes this object's path on success.
    int save_as(const char* path, int* err = nullptr);

  private:
    enum class kind : std::uint8_t { blank, comment, section, key, other };
    struct line {
        std::string text; // without its line end
        std::string eol;  // "\r\n", "\n", "\r" or "" (last line without one)
        kind type = kind::other;
        // section: the name; key: the name, and where its value starts.
        std::uint32_t name_pos = 0, name_len = 0, value_pos = 0;
        std::string_view name() const { return std::string_view(text).substr(name_pos, name_len); }
    };

    static void classify(line& l);
    // Index of the first key line of the key, or -1.
    std::int64_t find_key(std::string_view section, std::string_view key) const;
    void insert_line(std::size_t at, std::string text);

    std::vector<line> lines_;
    std::string path_;
    int load_result_ = 0;
    bool modified_ = false;
    bool saves_deferred_ = false;
};

// Classic profile calls on a file by name: each reads the file afresh, so
// windows sharing a settings file see each other's writes.

// 0 found; -1 a null argument or the file, section or key missing; -2 the file
// could not be read. out = the value, else def (empty for null).
int get_profile_string(const char* file, const char* section, const char* key, const char* def,
                       std::string& out);
// Codes as get_profile_string; -3 the value is not a number (out = def).
int get_profile_int(const char* file, const char* section, const char* key, std::int32_t def,
                    std::int32_t& out);
// Sets a value (written as given) and saves the file, creating it when
// missing. A null value removes the key; a null key removes the section.
// 0; -1 a null file or section, or a name or value the file cannot hold;
// -2 the file could not be read or written.
int write_profile_string(const char* file, const char* section, const char* key, const char* value);

} // namespace platform
