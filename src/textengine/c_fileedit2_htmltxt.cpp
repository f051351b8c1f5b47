/*
 * Turns HTML, or plain text, into text for a kind 8 job. Each line is split into text outside
 * tags, which is gathered in text_, and tag or comment bytes, which are gathered in tag_. At each
 * closing '>', scan_attributes writes the values of the chosen attributes. Character references
 * and bytes that are not plain are replaced by a form picked from the character table through
 * form_mask_. prepare switches the job's settings and attaches this object, the frame then calls
 * start, line for each line and finish, and release restores the settings. state_ (0 text, 1 tag,
 * 2 comment) carries over from one line to the next, so a tag can span lines.
 */
#include "textengine/c_fileedit2_htmltxt.h"

#include "textcode/code_kinds.h"
#include "textcode/sjis_bytes.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Block size of both work strings, and the smallest growth step grow_append uses.
constexpr std::int32_t k_block = 4096;

// Failure codes of a kind 8 job.
constexpr int k_err_text = -1;      // the text string could not grow
constexpr int k_err_reference = -2; // the character table failed
constexpr int k_err_tag = -3;       // the tag string could not grow
constexpr int k_err_write = -4;     // the output could not be written

constexpr bool is_letter(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}
constexpr bool is_digit(unsigned char b) {
    return b >= '0' && b <= '9';
}
// Bytes that stand for themselves in text that is not Shift-JIS.
constexpr bool is_plain(unsigned char b) {
    // Only TAB and printable ASCII 0x20 to 0x7E pass unchanged; control bytes and bytes above 0x7E
    // go through char_to_form or the per-byte branch of html_line.
    return b == '\t' || (b >= 0x20 && b <= 0x7E);
}
constexpr unsigned char to_lower(unsigned char b) {
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + 0x20) : b;
}

// Appends with a growth step that doubles once past the first block, so
// that a tag or comment left open over a whole file stays linear.
bool grow_append(c_string& s, const void* bytes, std::int32_t n) {
    if (n <= 0) return true;
    // The step is only reset when this append would reach capacity: with capacity 8192 the block
    // size becomes 8192, so the string doubles.
    if (static_cast<std::int64_t>(s.length()) + n >= s.capacity()) {
        s.set_block_size(std::max(k_block, s.capacity()));
        // Near the size limit doubling is refused: grow by blocks instead.
        if (s.reserve(n) < 0) s.set_block_size(k_block);
    }
    // true only when append reports 0.
    return s.append(bytes, n) == 0;
}

// The lower-case attribute names, in the order they are tried.
struct t_attribute {
    const char* name;
    std::int32_t length;
    bool breaks; // BR: a line break instead of a value
};
// Index k here lines up with the `on` array in scan_attributes, so both lists must keep the same
// order.
constexpr std::array<t_attribute, 6> k_attributes{{
    {"href", 4, false},
    {"src", 3, false},
    {"url", 3, false},
    {"background", 10, false},
    {"content", 7, false},
    {"br", 2, true},
}};

// The caller must make sure n bytes of s exist; only s is lowered, because lower_name is already
// lower case.
bool equal_ignoring_case(const unsigned char* s, const char* lower_name, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        if (to_lower(s[i]) != static_cast<unsigned char>(lower_name[i])) return false;
    return true;
}

} // namespace

// Forms are tried in the fixed order a, b, c, d, and the first one that is present and allowed by
// mask wins even when later ones are also allowed. On false, bytes and length are left unchanged.
bool html_choose_form(const t_html_char& row, int mask, const char*& bytes, std::int32_t& length) {
    if (row.has_a && (mask & k_form_a)) {
        bytes = &row.a;
        length = 1;
    } else if (row.has_b && (mask & k_form_b)) {
        bytes = &row.b;
        length = 1;
    } else if (row.has_c && (mask & k_form_c)) {
        bytes = row.c;
        length = row.c_length;
    } else if (row.has_d && (mask & k_form_d)) {
        bytes = row.d;
        length = row.d_length;
    } else {
        return false;
    }
    return true;
}

// Looks the byte up as a character code. The result is k_form_no_row for no usable row,
// k_form_not_allowed when no allowed form exists, and k_form_too_small when out is null or the
// form exceeds room. Callers pass room 4, so a longer form leaves the raw byte in place.
int char_to_form(int mask, unsigned char byte, char* out, std::int32_t room, std::int32_t* length) {
    const std::int32_t index = html_char_index(byte);
    if (index < 0 || !html_char_table()[index].usable) return k_form_no_row;
    const char* form = nullptr;
    std::int32_t n = 0;
    if (!html_choose_form(html_char_table()[index], mask, form, n)) return k_form_not_allowed;
    if (!out || n > room) return k_form_too_small;
    std::memcpy(out, form, static_cast<std::size_t>(n));
    if (length) *length = n;
    return 0;
}

int reference_to_form(int mask, const char* bytes, std::int32_t available, const char** form,
                      std::int32_t* form_length, std::int32_t* used) {
    if (!bytes || available < 1 || bytes[0] != '&') return k_ref_no_ampersand;
    // The length test comes before any parsing, so a reference with fewer than four bytes left in
    // the line, such as "&lt" at line end, is never read.
    if (available < 4) return k_ref_too_short;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const t_html_char* table = html_char_table();
    const char* f = nullptr;
    std::int32_t n = 0;
    std::int32_t p = 0;

    // Only decimal numbers count: for "&#x41;" s[2] is not a digit, and since s[1] is no letter
    // the result is k_ref_not_reference.
    if (s[1] == '#' && is_digit(s[2])) {
        p = 2;
        // Leading zeros are skipped and not counted among the six digits, so "&#0000065;" reads as
        // 65; "&#000;" leaves no digit and gives k_ref_no_digit.
        while (p < available && s[p] == '0')
            ++p;
        // Six digits at most: a longer number is no character, and its
        // further digits stay in the text.
        std::int32_t value = 0;
        int digits = 0;
        while (p < available && digits < 6 && is_digit(s[p])) {
            value = value * 10 + (s[p] - '0');
            ++p;
            ++digits;
        }
        if (digits == 0) return k_ref_no_digit;
        const std::int32_t index = html_char_index(value);
        if (index < 0 || !table[index].usable) return k_ref_number_no_row;
        if (!html_choose_form(table[index], mask, f, n)) return k_ref_number_not_allowed;
    } else if (is_letter(s[1])) {
        // The first row in code order whose name begins the text wins; the
        // byte after the name is not looked at.
        const t_html_char* found = nullptr;
        // The table ends at the first row with a negative code.
        for (const t_html_char* r = table; r->code >= 0; ++r) {
            if (!r->named || !r->usable || r->name[0] != bytes[1]) continue;
            // A name longer than the bytes after '&' is skipped rather than compared past the end.
            if (r->name_length > available - 1) continue;
            if (std::memcmp(r->name, bytes + 1, r->name_length) == 0) {
                found = r;
                break;
            }
        }
        if (!found) return k_ref_no_name;
        if (!html_choose_form(*found, mask, f, n)) return k_ref_name_not_allowed;
        // p now points past the name: for a row named "amp" in "&amp;x", p is 4, and the optional
        // ';' below makes used 5.
        p = 1 + found->name_length;
    } else {
        return k_ref_not_reference;
    }
    if (p < available && s[p] == ';') ++p;
    // The out values are set only on success.
    if (form) *form = f;
    if (form_length) *form_length = n;
    if (used) *used = p;
    return 0;
}

// One '0' or '1' per option in this fixed order; options_from_bits reads the same order.
std::string c_fileedit2_htmltxt::options_to_bits() const {
    const bool values[k_option_count] = {
        option_sjis,    option_html,    option_byte_form,  option_ascii_form, option_kanji_form,
        option_text,    option_href,    option_src,        option_url,        option_background,
        option_content, option_comment, option_break_at_br};
    std::string bits;
    for (bool v : values)
        bits += v ? '1' : '0';
    return bits;
}

int c_fileedit2_htmltxt::options_from_bits(std::string_view bits) {
    // Every byte is checked before any option is written, so a bad string leaves all options
    // unchanged.
    if (bits.size() != k_option_count) return -1;
    for (char c : bits)
        if (c != '0' && c != '1') return -1;
    bool* targets[k_option_count] = {&option_sjis,       &option_html,       &option_byte_form,
                                     &option_ascii_form, &option_kanji_form, &option_text,
                                     &option_href,       &option_src,        &option_url,
                                     &option_background, &option_content,    &option_comment,
                                     &option_break_at_br};
    for (int i = 0; i < k_option_count; ++i)
        *targets[i] = bits[static_cast<std::size_t>(i)] == '1';
    return 0;
}

int c_fileedit2_htmltxt::prepare(c_fileedit2& job) {
    text_.release();
    tag_.release();
    text_.set_block_size(k_block);
    tag_.set_block_size(k_block);
    if (text_.reserve(1) < 0) return -1;
    // A failed tag string also frees text_, so a failed prepare leaves neither string.
    if (option_html && tag_.reserve(1) < 0) {
        text_.release();
        return -2;
    }
    // The mask is built only here, so options changed after prepare don't change the forms used.
    form_mask_ = (option_html ? k_form_a : 0) | (option_byte_form ? k_form_b : 0) |
                 (option_ascii_form ? k_form_c : 0) | (option_kanji_form ? k_form_d : 0);

    // The values are saved only once until release, so a second prepare doesn't overwrite the
    // values release restores.
    if (!saved_) {
        saved_convert_ = job.convert;
        saved_sjis_aware_ = job.sjis_aware();
        saved_temp_folder_ = job.temp_folder;
        saved_input_code_ = job.input_code;
        saved_output_code_ = job.output_code;
        saved_line_end_ = job.line_end;
        saved_ = true;
    }
    if (option_sjis) {
        // Shift-JIS with CR LF whatever the file's code.
        job.convert = true;
        job.input_code = 0;
        job.output_code = k_code_sjis;
        job.line_end = k_eol_crlf;
        job.set_sjis_aware(true);
        // The converted copy goes beside the job's other temporary files,
        // not into the current folder.
        if (job.temp_folder.empty()) {
            // An empty preferred folder makes set_temp_folder fall back to its list of other
            // folders.
            if (job.job_temp_folder().empty()) job.set_temp_folder(std::string());
            job.temp_folder = job.job_temp_folder();
        }
    } else {
        job.convert = false;
        job.set_sjis_aware(false);
    }
    job.kind_handler = this;
    return 0;
}

void c_fileedit2_htmltxt::release(c_fileedit2& job) {
    text_.release();
    tag_.release();
    if (saved_) {
        job.convert = saved_convert_;
        job.set_sjis_aware(saved_sjis_aware_);
        job.temp_folder = saved_temp_folder_;
        job.input_code = saved_input_code_;
        job.output_code = saved_output_code_;
        job.line_end = saved_line_end_;
        saved_ = false;
    }
    // The job is only detached while this object is still its handler.
    if (job.kind_handler == this) job.kind_handler = nullptr;
}

int c_fileedit2_htmltxt::run(c_fileedit2& job, const char* bytes, std::int32_t length,
                             std::string* output_path, std::int32_t* count) {
    if (int r = prepare(job); r != 0) return r;
    // release runs whatever the result, so the job's switches come back after a failure as well.
    int r = job.run_on_text(k_job_html, bytes, length, nullptr, output_path, count);
    release(job);
    return r;
}

// position is a fixed number per call site, such as 30 to 33 in plain_line. The code is returned
// so callers can write `return fail(...)`.
int c_fileedit2_htmltxt::fail(int position, int code) {
    error_position_ = position;
    error_code_ = code;
    return code;
}

int c_fileedit2_htmltxt::start(c_fileedit2& job) {
    (void)job;
    // Resetting state_ keeps a tag left open by an earlier run from swallowing the new text.
    state_ = 0;
    error_position_ = 0;
    error_code_ = 0;
    // Without prepare (or with option 2 switched on after it) the work
    // strings are missing.
    if (text_.capacity() == 0 || (option_html && tag_.capacity() == 0)) return fail(1, k_err_text);
    text_.set_length(0);
    tag_.set_length(0);
    return 0;
}

int c_fileedit2_htmltxt::finish(c_fileedit2& job) {
    // Every line wrote its text already; a tag or comment still open at the
    // end is dropped like any other tag.
    (void)job;
    return 0;
}

int c_fileedit2_htmltxt::line(c_fileedit2& job, std::int32_t line_number, const char* bytes,
                              std::int32_t length) {
    int r =
        option_html ? html_line(job, line_number, bytes, length) : plain_line(job, bytes, length);
    // The count rises only for lines that finished without error.
    if (r == 0) ++job.count;
    return r;
}

int c_fileedit2_htmltxt::add(const char* bytes, std::int32_t n) {
    // Text outside tags is kept only with option_text; otherwise it is dropped and still counts as
    // success. Bytes inside a tag or comment always go to tag_.
    if (state_ == 0) {
        if (option_text && !grow_append(text_, bytes, n)) return fail(10, k_err_text);
    } else if (!grow_append(tag_, bytes, n)) {
        return fail(11, k_err_tag);
    }
    return 0;
}

// Writing here at each '<' keeps the order: "a<a href=x>b" writes "a", then "x", then "b".
int c_fileedit2_htmltxt::write_text(c_fileedit2& job) {
    if (text_.length() > 0) {
        if (!job.output().write(text_.data(), text_.length())) return fail(20, k_err_write);
        text_.set_length(0);
    }
    return 0;
}

int c_fileedit2_htmltxt::plain_line(c_fileedit2& job, const char* bytes, std::int32_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    // The job converted the input already, so each line is copied as it is.
    if (option_sjis) {
        // Shift-JIS text passes unchanged.
        if (!grow_append(text_, bytes, length)) return fail(30, k_err_text);
    } else {
        std::int32_t i = 0;
        while (i < length) {
            std::int32_t run = i;
            while (run < length && is_plain(s[run]))
                ++run;
            if (run > i && !grow_append(text_, bytes + i, run - i)) return fail(31, k_err_text);
            if (run >= length) break;
            char form[4];
            std::int32_t n = 0;
            // Each byte that is not plain becomes its allowed form, or stays as the raw byte when
            // there is none.
            bool ok = char_to_form(form_mask_, s[run], form, sizeof form, &n) == 0
                          ? grow_append(text_, form, n)
                          : grow_append(text_, bytes + run, 1);
            if (!ok) return fail(32, k_err_text);
            i = run + 1;
        }
    }
    if (int r = write_text(job); r != 0) return r;
    // Every input line, even an empty one, gives one output line end.
    return job.output().write_eol() ? 0 : fail(33, k_err_write);
}

int c_fileedit2_htmltxt::html_line(c_fileedit2& job, std::int32_t line_number, const char* bytes,
                                   std::int32_t length) {
    (void)line_number;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const bool sjis = option_sjis;
    std::int32_t i = 0;
    while (i < length) {
        // Bytes that need no decision go in one piece. A lead byte takes its
        // trail byte along whatever that is.
        std::int32_t run = i;
        // In text the run stops at '<' or '&'; in a tag or comment it stops only at '>'.
        const unsigned char stop_a = state_ == 0 ? '<' : '>';
        const unsigned char stop_b = state_ == 0 ? '&' : '>';
        while (run < length) {
            const unsigned char b = s[run];
            if (b == stop_a || b == stop_b) break;
            if (sjis) {
                // A lead byte at the very end of the line is taken alone.
                run += (is_lead_byte(b) && run + 1 < length) ? 2 : 1;
            } else {
                if (!is_plain(b)) break;
                ++run;
            }
        }
        if (run > i) {
            if (int r = add(bytes + i, run - i); r != 0) return r;
            i = run;
            if (i >= length) break;
        }

        const unsigned char b = s[i];
        if (state_ == 0 && b == '<') {
            if (int r = write_text(job); r != 0) return r;
            state_ = 1;
            ++i;
            // "<!--" enters comment state only when all four bytes are on one line; otherwise it
            // is read as an ordinary tag.
            if (i + 2 < length && s[i] == '!' && s[i + 1] == '-' && s[i + 2] == '-') {
                state_ = 2;
                i += 3;
            }
        } else if (b == '>' &&
                   (state_ == 1 || (state_ == 2 && i >= 2 && s[i - 1] == '-' && s[i - 2] == '-'))) {
            if (int r = scan_attributes(job); r != 0) return r;
            tag_.set_length(0);
            state_ = 0;
            ++i;
        } else if (state_ == 0 && b == '&') {
            const char* form = nullptr;
            std::int32_t n = 0, used = 0;
            int r = reference_to_form(form_mask_, bytes + i, length - i, &form, &n, &used);
            // A negative result fails the job; a positive one means this is no reference here, and
            // the '&' is kept as one byte.
            if (r < 0) return fail(40, k_err_reference);
            if (r == 0) {
                if (int a = add(form, n); a != 0) return a;
                i += used;
            } else {
                if (int a = add(bytes + i, 1); a != 0) return a;
                ++i;
            }
        } else if (!sjis && !is_plain(b)) {
            // Bytes that are not plain in text are skipped outright when text is not kept, since
            // add would drop them anyway.
            if (state_ != 0 || option_text) {
                char form[4];
                std::int32_t n = 0;
                int a = char_to_form(form_mask_, b, form, sizeof form, &n) == 0 ? add(form, n)
                                                                                : add(bytes + i, 1);
                if (a != 0) return a;
            }
            ++i;
        } else {
            if (int a = add(bytes + i, 1); a != 0) return a;
            ++i;
        }
    }
    // The line end is written even while a tag spans lines, so each line inside a long tag gives
    // an empty output line.
    if (int r = write_text(job); r != 0) return r;
    return job.output().write_eol() ? 0 : fail(41, k_err_write);
}

// Walks the bytes of one tag with a name, equals, value machine. Values of the switched-on
// attributes are written straight to the output with no separator between them.
int c_fileedit2_htmltxt::scan_attributes(c_fileedit2& job) {
    const auto* t = reinterpret_cast<const unsigned char*>(tag_.data());
    const std::int32_t n = tag_.length();
    const bool on[k_attributes.size()] = {option_href,       option_src,     option_url,
                                          option_background, option_content, option_break_at_br};
    const bool sjis = option_sjis;
    auto write_value = [&](std::int32_t from, std::int32_t to) {
        return to <= from || job.output().write(reinterpret_cast<const char*>(t) + from, to - from);
    };

    enum { k_name, k_equals, k_value } st = k_name;
    int quotes = 0;
    std::int32_t value_start = -1;
    std::int32_t p = 0;
    while (p < n) {
        const unsigned char b = t[p];
        // With Shift-JIS a lead byte and its trail move together. In name state the pair is
        // skipped, so a trail byte never starts a name match.
        const std::int32_t step = (sjis && is_lead_byte(b)) ? std::min(2, n - p) : 1;
        if (st == k_name) {
            if (step == 2) {
                p += 2;
                continue;
            }
            // Names match at any byte, not only after a blank: "data-src=a" matches "src".
            bool matched = false;
            for (std::size_t k = 0; k < k_attributes.size() && !matched; ++k) {
                const t_attribute& a = k_attributes[k];
                // At least one byte after the name, and no letter as the
                // second byte after it.
                if (!on[k] || n - p <= a.length || !equal_ignoring_case(t + p, a.name, a.length))
                    continue;
                if (n - p != a.length + 1 && is_letter(t[p + a.length + 1])) continue;
                matched = true;
                p += a.length;
                // "br" writes a line end and stays in name state, with no value to read.
                if (a.breaks) {
                    if (!job.output().write_eol()) return fail(50, k_err_write);
                } else {
                    st = k_equals;
                }
            }
            if (!matched) ++p;
        } else if (st == k_equals) {
            // Everything up to the next '=' is skipped, including other attribute names.
            if (step == 1 && b == '=') {
                st = k_value;
                quotes = 0;
                value_start = -1;
            }
            p += step;
        } else {
            if (value_start < 0 && (b == ' ' || b == '\t')) {
                ++p;
                continue;
            }
            bool ends = false;
            if (value_start < 0) value_start = p;
            // Either quote sign counts, and the value ends at the second one, quotes included:
            // href="a b" writes "a b" with its quotes.
            if (step == 1 && (b == '"' || b == '\'')) {
                ends = ++quotes == 2;
            } else if (step == 1 && (b == ' ' || b == '\t') && quotes == 0) {
                ends = true;
            }
            p += step;
            if (ends) {
                if (!write_value(value_start, p)) return fail(51, k_err_write);
                st = k_name;
                value_start = -1;
            }
        }
    }
    // A value still open when the tag ends is written as far as it goes.
    if (st == k_value && value_start >= 0 && !write_value(value_start, n))
        return fail(52, k_err_write);
    return 0;
}
