// One file loaded for comparing: as text (converted to Shift-JIS with CR LF
// and cut into units), as raw bytes, or as a picture.
#pragma once

#include "filecmp/c_filecmp_words.h"
#include "filecmp/filecmp_codes.h"
#include "platform/image.h"
#include "textcode/c_textinput.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class c_pathtree;

class c_filecmp_file : public c_textinput {
  public:
    c_filecmp_file();
    ~c_filecmp_file() override;

    // Each load first releases what was loaded before. 0, or a k_load_ code.
    //
    // Text: the file is converted to Shift-JIS with CR LF through
    // c_textinput (a temporary copy in temp_folder; a text that is so
    // already is taken as it is) and cut into units at the separators. An
    // empty file fails.
    int load_text(const char* path, const t_unit_separators& separators,
                  const std::string& temp_folder);
    // Raw: the file is opened; its bytes are read while they are compared,
    // so that a difference early in a large file ends the reading there. An
    // empty file loads (it is identical to another empty file, as cmp says).
    int load_raw(const char* path);
    // Picture: by extension (.bmp, .jpg, .jpeg in any case), decoded at full
    // size.
    int load_image(const char* path);
    void release();

    int load_kind() const { return kind_; }
    bool loaded() const { return loaded_; }
    const std::string& file_path() const { return file_path_; }
    // The size of the file on disk when it was loaded (before conversion).
    std::int64_t disk_size() const { return disk_size_; }

    // The path-tree entry the file was loaded for (set by the caller).
    c_pathtree* node = nullptr;

    // Text: the converted bytes (a zero byte follows them) and the units.
    const char* text() const { return text_.data(); }
    std::int32_t text_size() const { return text_size_; }
    const c_filecmp_words& words() const { return words_; }

    // Picture.
    const platform::image& picture() const { return picture_; }

    // Raw: the open file, positioned anywhere; null for other kinds.
    std::FILE* stream() const { return stream_.get(); }

    // Memory held by the loaded content.
    std::size_t memory_bytes() const;

  private:
    // Records the path and its size: 0, k_load_missing, k_load_open_failed,
    // k_load_empty (unless allowed).
    int check_path(const char* path, bool allow_empty = false);
    // Copies the open text (and a CR LF after it): 0 or k_load_no_memory.
    int take_text(bool add_line_end);

    struct file_closer {
        void operator()(std::FILE* f) const {
            if (f) std::fclose(f);
        }
    };

    int kind_ = k_load_text;
    bool loaded_ = false;
    std::string file_path_;
    std::int64_t disk_size_ = 0;
    std::vector<char> text_;
    std::int32_t text_size_ = 0;
    c_filecmp_words words_;
    platform::image picture_;
    std::unique_ptr<std::FILE, file_closer> stream_;
};
