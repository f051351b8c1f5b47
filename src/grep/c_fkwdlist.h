// The list reader: turns a text (a file, a given text or the clipboard's
// text) into lines of separator-cut fields. Keyword lists, replace-word
// lists, tree data files, path lists and pasted tables are all read with it.
// The text is read as it is, without code conversion.
#pragma once

#include "foundation/c_chains.h"
#include "textcode/c_textinput.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One field: a pointer into the reader's text and a byte length. An empty
// field is a null pointer with length 0.
struct t_fkwdfield {
    const char* bytes = nullptr;
    std::int32_t length = 0;

    std::string_view view() const {
        return bytes ? std::string_view(bytes, static_cast<std::size_t>(length))
                     : std::string_view();
    }
};

// One kept line: its fields in order.
class c_fkwditem : public c_chains_ex {
  public:
    std::int32_t line_index = 0; // line number in the text, from 0
    std::int32_t ordinal = 0;    // position among the kept lines, from 0

    std::int32_t field_count() const { return field_count_; }
    // The field, or an empty one outside 0..field_count()-1.
    t_fkwdfield field(std::int32_t i) const;
    std::string_view field_view(std::int32_t i) const { return field(i).view(); }

  private:
    friend class c_fkwdlist;
    int add_field(const char* bytes, std::int32_t length);
    int finish();

    std::int32_t field_count_ = 0;
    t_fkwdfield** fields_ = nullptr;
};

// The kept lines in order, with an index.
class c_fkwditems : public c_chains_ex {
  public:
    std::int32_t item_count() const { return item_count_; }
    // The line, or null outside 0..item_count()-1.
    const c_fkwditem* item(std::int32_t i) const;

  private:
    friend class c_fkwdlist;
    void reset();
    int finish();

    std::int32_t item_count_ = 0;
    c_fkwditem** items_ = nullptr;
};

// Where read_clipboard gets its text: 0 with the bytes in out; 1 when the
// clipboard holds no text; negative on failure.
struct t_clipboard_source {
    int (*code)(void* data, std::string& out) = nullptr;
    void* data = nullptr;
};

class c_fkwdlist : public c_textinput {
  public:
    c_fkwdlist();
    ~c_fkwdlist() override = default;

    // Settings (they apply to the next read).
    bool sjis = true;  // double-byte characters are never split
    bool trim = false; // fields lose enclosing blanks, then one pair of double quotes
    // Single-byte separator characters: 0, or -1 for an empty set.
    int set_separators(std::string_view characters);
    bool is_separator(unsigned char c) const { return separators_[c]; }

    // Each read replaces the previous result.
    // The file's lines: 0 (an empty file gives no lines); -1 a null or empty
    // path; -2 no such file; or the failure of c_textinput::open (-8 the
    // file could not be read, -9 out of memory, -10 loading failed); -2 also
    // when memory runs out while storing the lines.
    int read_file(const char* path);
    // The lines of bytes[0..length), copied first so the result does not
    // depend on the caller's buffer: 0; -1 a null text or a negative length;
    // -2 out of memory.
    int read_text(const char* bytes, std::int32_t length);
    int read_text(std::string_view text) {
        // An empty view may carry a null pointer; it is still an empty text.
        return read_text(text.empty() ? "" : text.data(), static_cast<std::int32_t>(text.size()));
    }
    // The clipboard's text through the clipboard source: 0; 1 when it holds
    // no text (or an empty one); -3 no clipboard source set; another negative
    // result of the source; or a failure of read_text.
    int read_clipboard();
    t_clipboard_source clipboard_source;

    // The result of the last read.
    const c_fkwditems& items() const { return items_; }
    std::int32_t item_count() const { return items_.item_count(); }
    const c_fkwditem* item(std::int32_t i) const { return items_.item(i); }
    // The text held a zero byte: like every line walk, reading stopped there
    // and the lines after it are not in the result.
    bool stopped_at_zero() const { return stopped_at_zero_; }

    // Drops the result and the text.
    void clear();

  protected:
    int line(std::int32_t line_number, const char* bytes, std::int32_t length, bool& stop) override;

  private:
    int read_loaded(const char* bytes, std::int32_t length);
    // The bytes of the character at s (1 or 2), never past end.
    std::int32_t step(const unsigned char* s, const unsigned char* end) const;
    // Blank characters (space, tab, and in Shift-JIS mode 0x81 0x40): the
    // length of the blank at s, or 0.
    std::int32_t blank_at(const unsigned char* s, const unsigned char* end) const;
    void trim_field(const char*& bytes, std::int32_t& length) const;

    std::array<bool, 256> separators_{};
    c_fkwditems items_;
    std::string text_; // the copy that read_text reads
    bool stopped_at_zero_ = false;
    std::int32_t kept_ = 0;
};
