// A text file loaded whole for walking, converted first (by default to
// Shift-JIS with CR LF) through a temporary copy.
#pragma once

#include "foundation/file_utils.h"
#include "textcode/c_textwalk.h"
#include "textcode/code_kinds.h"

#include <cstdint>
#include <string>

class c_textinput : public c_textwalk {
  public:
    c_textinput() = default;
    ~c_textinput() override;

    // Where converted copies and captured standard input go (empty: ".") and
    // the prefix of their names (empty: "tmp_").
    std::string temp_folder;
    std::string temp_prefix;
    bool convert = true;
    int input_code = 0; // 0 detects
    int output_code = k_code_sjis;
    int line_end = k_eol_crlf;
    // Detects the code of the loaded text (detected_code()); callers that
    // know their input's code switch it off to save a pass.
    bool detect_on_open = true;

    // Opens folder/name (either alone when the other is null; standard input
    // when both are). 0 opened; 1 the file is empty or missing (nothing
    // open); -1 already open; -4/-5 standard input could not be saved;
    // -6 no temporary name; -7 conversion failed; -8 detection failed;
    // -9 out of memory; -10 loading failed. Every failure deletes the
    // temporary files made so far.
    int open(const char* folder, const char* name);
    // Releases the text and deletes the temporary copies.
    void close();
    // Walks the loaded text.
    int walk() { return c_textwalk::walk(data_, size_); }

    bool is_open() const { return open_; }
    const std::string& path() const { return path_; }
    const char* data() const { return data_; }
    std::int32_t size() const { return size_; }
    int detected_code() const { return detected_code_; }

  private:
    void drop_temporaries();

    std::string path_;
    char* data_ = nullptr;
    std::int32_t size_ = 0;
    int detected_code_ = 0;
    bool open_ = false;
    t_region region_;
    std::string converted_copy_;
    std::string captured_input_;
};
