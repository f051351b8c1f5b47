// Path entries: every file and folder item of the system. Paths are
// Shift-JIS strings with "/" as the separator; parsing never looks at the
// second byte of a double-byte character.
//
// Results: 0 success; -1 missing argument; -2 out of memory; -3 and lower a
// failed step. A failed operation leaves the entry as it was.
#pragma once

#include "explorer/c_time.h"
#include "foundation/c_buffer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace platform {
struct file_facts;
}

// One owned text of an entry. Empty and unset are the same: an empty text is
// stored as no string at all.
class c_text_field {
  public:
    // 0, or -2 out of memory (the old text is kept).
    int set(std::string_view text);
    void clear() { text_.reset(); }
    bool is_set() const { return text_ != nullptr; }
    // The text, or "" when unset; never null.
    const char* get() const { return text_ ? text_->c_str() : ""; }
    std::string_view view() const { return text_ ? text_->view() : std::string_view(); }
    void swap(c_text_field& other) noexcept { text_.swap(other.text_); }

  private:
    std::unique_ptr<c_string> text_;
};

// A parsed path.
class c_path {
  public:
    c_path() = default;
    c_path(const c_path&) = delete;
    c_path& operator=(const c_path&) = delete;
    virtual ~c_path() = default;

    // Stores the path (length < 0: up to the terminating zero) and finds out
    // whether it names a drive root (a mount point). The parts of an earlier
    // split are cleared. -1 for a null or empty text.
    int set_full_path(const char* text, std::int32_t length = -1);
    int set_full_path(std::string_view text);
    // Folder part, name part, drive, base name and extension from the full
    // path: the last "/" ends the folder part (a path whose only "/" is the
    // leading one has the folder part "/"); the last dot of the name starts
    // the extension. A drive root gets no name part. -1 without a full path.
    int split();
    // Base name and extension from the name part alone. -1 without one.
    int split_name();
    // folder + "/" + name (no second "/" when the folder ends with one), then
    // set_full_path. -1 for a missing folder or name.
    int join(const char* folder, const char* name);

    // The texts, "" when unset; never null.
    const char* full_path() const { return full_path_.get(); }
    const char* folder_part() const { return folder_part_.get(); }
    const char* name_part() const { return name_part_.get(); }
    const char* drive() const { return drive_.get(); }
    const char* base_name() const { return base_name_.get(); }
    const char* extension() const { return extension_.get(); }
    bool has_full_path() const { return full_path_.is_set(); }
    bool has_folder_part() const { return folder_part_.is_set(); }
    bool has_name_part() const { return name_part_.is_set(); }
    bool has_drive() const { return drive_.is_set(); }
    bool has_base_name() const { return base_name_.is_set(); }
    bool has_extension() const { return extension_.is_set(); }
    bool is_drive_root() const { return drive_root_ != 0; }

    // Forgets the path and every part of it.
    void clear_path();

  protected:
    // Copies the path fields of another entry: 0 or -2.
    int copy_path_from(const c_path& other);

  private:
    c_text_field full_path_;
    c_text_field folder_part_;
    c_text_field name_part_;
    c_text_field drive_;
    c_text_field base_name_;
    c_text_field extension_;
    std::uint8_t drive_root_ = 0;
};

// A path with its file facts. Sizes are 64-bit so that files over 4 GiB keep
// their true size.
class c_path2 : public c_path {
  public:
    c_path2() = default;
    ~c_path2() override = default;

    // Attributes, sizes and the three times from the file system: 0; -1
    // without a full path; -2 out of memory; -3 the query failed.
    int read_facts();
    // Takes facts already known (from a folder listing): 0 or -2.
    int set_facts(const platform::file_facts& facts);

    // Kilobytes rounded up: 1025 bytes are 2 KB, 1024 bytes 1 KB.
    static std::int64_t kilobytes(std::int64_t bytes) { return bytes / 1024 + (bytes % 1024 != 0); }
    void set_size(std::int64_t bytes) {
        size_ = bytes;
        size_kb_ = kilobytes(bytes);
    }
    std::int64_t size() const { return size_; }
    std::int64_t size_kb() const { return size_kb_; }

    std::uint32_t attributes() const { return attributes_; }
    void set_attributes(std::uint32_t attributes) { attributes_ = attributes; }

    // Two further values of the listing record, free for the caller's use.
    std::uint32_t listing_value(int i) const { return i == 0 ? listing_[0] : listing_[1]; }
    void set_listing_value(int i, std::uint32_t v) { listing_[i == 0 ? 0 : 1] = v; }

    // The times; null while unknown.
    const c_time* creation_time() const { return creation_.get(); }
    const c_time* last_access_time() const { return last_access_.get(); }
    const c_time* last_write_time() const { return last_write_.get(); }
    // Sets the three times from file times (a null time clears that one):
    // 0; -2 out of memory; -3 a time could not be converted (none changes).
    int set_times(const t_filetime* creation, const t_filetime* last_access,
                  const t_filetime* last_write);
    void clear_times();

  protected:
    int copy_facts_from(const c_path2& other);

  private:
    std::int64_t size_ = 0;
    std::int64_t size_kb_ = 0;
    std::array<std::uint32_t, 2> listing_{};
    std::uint32_t attributes_ = 0;
    std::unique_ptr<c_time> creation_;
    std::unique_ptr<c_time> last_access_;
    std::unique_ptr<c_time> last_write_;
};

// Adds two numbers and two texts that the file search keeps with an entry.
class c_path3 : public c_path2 {
  public:
    c_path3() = default;
    ~c_path3() override = default;

    std::int32_t extra_number(int i) const { return extra_numbers_[i == 0 ? 0 : 1]; }
    void set_extra_number(int i, std::int32_t v) { extra_numbers_[i == 0 ? 0 : 1] = v; }
    const char* extra_text(int i) const { return extra_texts_[i == 0 ? 0 : 1].get(); }
    // 0 or -2.
    int set_extra_text(int i, std::string_view text) {
        return extra_texts_[i == 0 ? 0 : 1].set(text);
    }

  protected:
    int copy_extra_from(const c_path3& other);

  private:
    std::array<std::int32_t, 2> extra_numbers_{};
    std::array<c_text_field, 2> extra_texts_;
};

// Entry types.
inline constexpr std::uint8_t k_entry_file = 0;
inline constexpr std::uint8_t k_entry_folder = 1;
inline constexpr std::uint8_t k_entry_drive_root = 2;
inline constexpr std::uint8_t k_entry_special = 3;
inline constexpr std::uint8_t k_entry_virtual = 4;
// Special kinds of a special-folder entry.
inline constexpr std::uint8_t k_special_desktop = 0;
inline constexpr std::uint8_t k_special_drives = 1;

// Adds the entry's role and the user's names, texts and numbers.
class c_path4 : public c_path3 {
  public:
    c_path4() = default;
    ~c_path4() override = default;

    // 2 for a drive root, 0 for an existing file (anything that is not a
    // folder), 1 for an existing folder; -1 for a null or empty path; -2 when
    // nothing of that name exists.
    static int entry_type_of(const char* path);
    // entry_type_of(full path); on success it becomes the entry type.
    int determine_entry_type();

    std::uint8_t entry_type() const { return entry_type_; }
    void set_entry_type(std::uint8_t t) { entry_type_ = t; }
    std::uint8_t special_kind() const { return special_kind_; }
    void set_special_kind(std::uint8_t k) { special_kind_ = k; }
    std::uint8_t flag(int i) const { return flags_[i == 0 ? 0 : 1]; }
    void set_flag(int i, std::uint8_t v) { flags_[i == 0 ? 0 : 1] = v; }

    // The name shown in trees and lists.
    const char* display_name() const { return display_name_.get(); }
    bool has_display_name() const { return display_name_.is_set(); }
    int set_display_name(std::string_view text) { return display_name_.set(text); }
    const char* second_name() const { return second_name_.get(); }
    int set_second_name(std::string_view text) { return second_name_.set(text); }

    // User texts and numbers 0-3 (an index outside 0-3 reads "" / 0 and
    // setting it gives -1).
    const char* text(int i) const { return i >= 0 && i < 4 ? texts_[i].get() : ""; }
    bool has_text(int i) const { return i >= 0 && i < 4 && texts_[i].is_set(); }
    int set_text(int i, std::string_view t) { return i >= 0 && i < 4 ? texts_[i].set(t) : -1; }
    std::int32_t number(int i) const { return i >= 0 && i < 4 ? numbers_[i] : 0; }
    int set_number(int i, std::int32_t v) {
        if (i < 0 || i >= 4) return -1;
        numbers_[i] = v;
        return 0;
    }

    // Copies every field of another entry (path, facts, role, names, texts,
    // numbers; not tree links): 0 or -2.
    int copy_entry_from(const c_path4& other);

  private:
    std::uint8_t entry_type_ = k_entry_file;
    std::uint8_t special_kind_ = k_special_desktop;
    std::array<std::uint8_t, 2> flags_{1, 0};
    c_text_field display_name_;
    c_text_field second_name_;
    std::array<c_text_field, 4> texts_;
    std::array<std::int32_t, 4> numbers_{};
};
