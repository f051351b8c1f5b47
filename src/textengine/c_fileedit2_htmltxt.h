// HTML to text (job kind 8): tags and comments are removed, character
// references become a chosen form of their character, a BR tag can become a
// line break, and the values of a few attributes are picked out of the tags.
// On text that is not HTML only single non-ASCII bytes are mapped through the
// character table.
#pragma once

#include "foundation/c_buffer.h"
#include "textengine/c_fileedit2.h"

#include <cstdint>
#include <string>
#include <string_view>

// One row of the character table: a character by its Unicode value, its
// reference name and up to four replacement forms. A: one ASCII or Shift-JIS
// byte; B: the byte of the Windows Latin-1 code page; C: an ASCII
// approximation; D: a Shift-JIS double-byte character.
struct t_html_char {
    std::int32_t code; // -1 ends the table
    std::uint8_t usable;
    std::uint8_t named;
    char name[9]; // not terminated
    std::uint8_t name_length;
    std::uint8_t has_a;
    char a;
    std::uint8_t has_b;
    char b;
    std::uint8_t has_c;
    char c[4];
    std::uint8_t c_length;
    std::uint8_t has_d;
    char d[3];
    std::uint8_t d_length;
    std::uint8_t spare;
};
static_assert(sizeof(t_html_char) == 32);

// The rows in ascending code order, followed by the row with code -1.
const t_html_char* html_char_table();
// Rows before the closing one.
std::int32_t html_char_count();
// The row index of a code, or -1 when the table has no row for it.
std::int32_t html_char_index(std::int32_t code);

// Form mask bits: which forms may replace a character.
inline constexpr int k_form_a = 1;
inline constexpr int k_form_b = 2;
inline constexpr int k_form_c = 4;
inline constexpr int k_form_d = 8;

// Results of char_to_form and reference_to_form.
inline constexpr int k_form_no_row = 2;
inline constexpr int k_form_not_allowed = 3;
inline constexpr int k_form_too_small = 4;    // char_to_form
inline constexpr int k_ref_not_reference = 4; // reference_to_form
inline constexpr int k_ref_too_short = 5;
inline constexpr int k_ref_no_name = 101;
inline constexpr int k_ref_name_not_allowed = 102;
inline constexpr int k_ref_no_digit = 201;
inline constexpr int k_ref_number_no_row = 203;
inline constexpr int k_ref_number_not_allowed = 204;
inline constexpr int k_ref_no_ampersand = -3;

// The form of a row that the mask allows, first of A, B, C, D; false when
// none is allowed.
bool html_choose_form(const t_html_char& row, int mask, const char*& bytes, std::int32_t& length);

// The form of the row whose code is the byte's value, copied to out (room
// bytes): 0 with *length; 2 no such row; 3 no allowed form; 4 out too small.
int char_to_form(int mask, unsigned char byte, char* out, std::int32_t room, std::int32_t* length);

// The reference at bytes[0] ('&'), with `available` bytes readable there:
// 0 with the form (pointing into the table) and the input bytes used;
// 5 fewer than 4 bytes; 4 neither "&#" and a digit nor '&' and a letter;
// 101 no such name; 102 no allowed form for the name; 201 no significant
// digit; 203 the number has no row; 204 no allowed form for the number;
// -3 the bytes do not start with '&'.
int reference_to_form(int mask, const char* bytes, std::int32_t available, const char** form,
                      std::int32_t* form_length, std::int32_t* used);

class c_fileedit2_htmltxt : public t_kind_handler {
  public:
    c_fileedit2_htmltxt() = default;
    ~c_fileedit2_htmltxt() override = default;
    c_fileedit2_htmltxt(const c_fileedit2_htmltxt&) = delete;
    c_fileedit2_htmltxt& operator=(const c_fileedit2_htmltxt&) = delete;

    // Options in the order of the HTML dialog, with its initial values.
    bool option_sjis = true;        // 1 the text is Shift-JIS (converted on loading)
    bool option_html = true;        // 2 the text is HTML
    bool option_byte_form = false;  // 3 form B allowed
    bool option_ascii_form = false; // 4 form C allowed
    bool option_kanji_form = false; // 5 form D allowed
    bool option_text = true;        // 6 keep the text between tags
    bool option_href = true;        // 7 pick HREF values
    bool option_src = true;         // 8 pick SRC values
    bool option_url = true;         // 9 pick URL values
    bool option_background = true;  // 10 pick BACKGROUND values
    bool option_content = true;     // 11 pick CONTENT values
    bool option_comment = true;     // 12 kept for the dialog; comments are always removed
    bool option_break_at_br = true; // 13 a BR tag breaks the line

    static constexpr int k_option_count = 13;
    // The options as 13 characters '0'/'1' in the order above, and back:
    // 0, or -1 (options unchanged) when the text is not 13 such characters.
    std::string options_to_bits() const;
    int options_from_bits(std::string_view bits);

    // Kind 8 set-up of a job: the work strings, the form mask, the input
    // conversion (on with option 1: Shift-JIS with CR LF, Shift-JIS-aware
    // lines; else off, byte-wise lines), and the job's handler. 0; -1 the text
    // string or -2 the tag string cannot be created.
    int prepare(c_fileedit2& job);
    // Frees the work strings and puts the job's input settings back.
    void release(c_fileedit2& job);
    // prepare, run_on_text with kind 8, release: the job's result.
    int run(c_fileedit2& job, const char* bytes, std::int32_t length, std::string* output_path,
            std::int32_t* count);

    int form_mask() const { return form_mask_; }
    // 0 text, 1 inside a tag, 2 inside a comment.
    int parse_state() const { return state_; }

    // The error record of a failed job.
    static constexpr const char* k_source_name = "c_fileedit2_htmltxt";
    int error_position() const { return error_position_; }
    int error_code() const { return error_code_; }

    int start(c_fileedit2& job) override;
    int line(c_fileedit2& job, std::int32_t line_number, const char* bytes,
             std::int32_t length) override;
    int finish(c_fileedit2& job) override;

  private:
    int html_line(c_fileedit2& job, std::int32_t line_number, const char* bytes,
                  std::int32_t length);
    int plain_line(c_fileedit2& job, const char* bytes, std::int32_t length);
    int add(const char* bytes, std::int32_t n);
    int write_text(c_fileedit2& job);
    int scan_attributes(c_fileedit2& job);
    int fail(int position, int code);

    // Present (with a block) between prepare and release; the tag string only
    // for HTML.
    c_string text_;
    c_string tag_;
    int state_ = 0;
    int form_mask_ = 0;
    int error_position_ = 0;
    int error_code_ = 0;

    // What prepare changed on the job, put back by release.
    bool saved_ = false;
    bool saved_convert_ = false;
    bool saved_sjis_aware_ = true;
    std::string saved_temp_folder_;
    int saved_input_code_ = 0;
    int saved_output_code_ = 0;
    int saved_line_end_ = 0;
};
