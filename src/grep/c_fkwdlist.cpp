/*
 * Reads a text line by line through c_textwalk::walk, which calls line for each line: line skips
 * lines holding only blanks, cuts the others at single-byte separators into fields (trimmed when
 * trim is set) and appends one c_fkwditem per line to items_. Each item builds its field index as
 * soon as its fields are added, and read_loaded builds the item index once the walk has succeeded.
 * Any failure clears the whole result. Fields point into the loaded file or into text_, so they
 * last only until the next read or clear.
 */
#include "grep/c_fkwdlist.h"

#include "textcode/sjis_bytes.h"

#include <cstring>
#include <limits>
#include <memory>
#include <new>

t_fkwdfield c_fkwditem::field(std::int32_t i) const {
    if (i < 0 || i >= field_count_ || !fields_[i]) return {};
    return *fields_[i];
}

int c_fkwditem::add_field(const char* bytes, std::int32_t length) {
    // A length of 0 or less becomes a null pointer with length 0, so an empty field never points
    // into the text.
    const t_fkwdfield f{length > 0 ? bytes : nullptr, length > 0 ? length : 0};
    return add(&f, static_cast<std::int32_t>(sizeof f), false) ? 0 : -2;
}

int c_fkwditem::finish() {
    fields_ = reinterpret_cast<t_fkwdfield**>(index_array());
    field_count_ = fields_ ? index_count() : 0;
    // A line without fields has no head, and its missing index is then not a failure.
    return fields_ || !head() ? 0 : -2;
}

const c_fkwditem* c_fkwditems::item(std::int32_t i) const {
    return i >= 0 && i < item_count_ ? items_[i] : nullptr;
}

void c_fkwditems::reset() {
    destroy_all();
    items_ = nullptr;
    item_count_ = 0;
}

int c_fkwditems::finish() {
    items_ = reinterpret_cast<c_fkwditem**>(index_array());
    item_count_ = items_ ? index_count() : 0;
    // As for fields: no index is a failure only when lines were stored.
    return items_ || !head() ? 0 : -2;
}

c_fkwdlist::c_fkwdlist() {
    convert = false;
    // Tab is the only separator until set_separators replaces the set.
    separators_['\t'] = true;
}

int c_fkwdlist::set_separators(std::string_view characters) {
    // An empty set is refused and the previous separators stay.
    if (characters.empty()) return -1;
    separators_.fill(false);
    for (char c : characters)
        separators_[static_cast<unsigned char>(c)] = true;
    return 0;
}

void c_fkwdlist::clear() {
    items_.reset();
    close();
    text_.clear();
    text_.shrink_to_fit();
    stopped_at_zero_ = false;
    kept_ = 0;
}

int c_fkwdlist::read_file(const char* path) {
    clear();
    if (!path || !*path) return -1;
    if (file_size(path) < 0) return -2;
    convert = false;
    const int r = open(path, nullptr);
    // open gives 1 for an empty file; the size is asked again so that a file removed meanwhile
    // gives -2 instead of an empty result.
    if (r == 1) return file_size(path) < 0 ? -2 : 0; // empty (or gone meanwhile)
    if (r < 0) return r;
    return read_loaded(data(), size());
}

int c_fkwdlist::read_text(const char* bytes, std::int32_t length) {
    clear();
    if (!bytes || length < 0) return -1;
    try {
        text_.assign(bytes, static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        return -2;
    }
    return read_loaded(text_.data(), length);
}

int c_fkwdlist::read_clipboard() {
    clear();
    if (!clipboard_source.code) return -3;
    std::string text;
    int r = 0;
    try {
        r = clipboard_source.code(clipboard_source.data, text);
    } catch (const std::bad_alloc&) {
        return -2;
    }
    if (r < 0) return r;
    // A positive result of the source and an empty text both give 1, with nothing read.
    if (r > 0 || text.empty()) return 1;
    // Longer texts cannot be walked with 32-bit lengths, so they count as out of memory.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) return -2;
    text_ = std::move(text);
    return read_loaded(text_.data(), static_cast<std::int32_t>(text_.size()));
}

// bytes[length] is a zero byte: the loaded file has a zero tail and the
// copied text is a std::string.
int c_fkwdlist::read_loaded(const char* bytes, std::int32_t length) {
    // An empty text gives no lines, and stopped_at_zero_ stays false because clear reset it.
    if (length <= 0) return 0;
    stopped_at_zero_ = std::memchr(bytes, 0, static_cast<std::size_t>(length)) != nullptr;
    // kept_ gives each kept line of this walk its ordinal.
    kept_ = 0;
    int r = c_textwalk::walk(bytes, length);
    // Building the item index can only fail for memory, hence -2.
    if (r == 0 && items_.finish() != 0) r = -2;
    if (r < 0) {
        // A failure leaves no partial result behind.
        clear();
        return r;
    }
    return 0;
}

std::int32_t c_fkwdlist::step(const unsigned char* s, const unsigned char* end) const {
    // A lead byte without a trail byte after it stands alone, so that a
    // broken character never swallows a separator or the line end.
    if (sjis && is_lead_byte(*s) && s + 1 < end && is_trail_byte(s[1])) return 2;
    return 1;
}

std::int32_t c_fkwdlist::blank_at(const unsigned char* s, const unsigned char* end) const {
    if (*s == ' ' || *s == '\t') return 1;
    if (sjis && *s == 0x81 && s + 1 < end && s[1] == 0x40) return 2;
    return 0;
}

void c_fkwdlist::trim_field(const char*& bytes, std::int32_t& length) const {
    auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = p + length;
    while (p < end) {
        const std::int32_t b = blank_at(p, end);
        if (b == 0) break;
        p += b;
    }
    // Trailing blanks are found walking forward: a 0x40 at the end may be
    // the trail byte of another character.
    const unsigned char* kept_end = p;
    // kept_end follows the end of the last non-blank character. Example: ` "x" ` loses its leading
    // space, kept_end stops after the closing quote, n is 3, and the quotes go, leaving x.
    for (const unsigned char* q = p; q < end;) {
        const std::int32_t b = blank_at(q, end);
        if (b > 0) {
            q += b;
            continue;
        }
        q += step(q, end);
        kept_end = q;
    }
    std::int32_t n = static_cast<std::int32_t>(kept_end - p);
    // Only one pair is removed, and only when both ends are quotes; a lone `"` (n is 1) stays.
    if (n >= 2 && p[0] == '"' && p[n - 1] == '"') {
        ++p;
        n -= 2;
    }
    bytes = reinterpret_cast<const char*>(p);
    length = n;
}

int c_fkwdlist::line(std::int32_t line_number, const char* bytes, std::int32_t length, bool& stop) {
    (void)stop;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = s + length;
    const unsigned char* p = s;
    while (p < end) {
        const std::int32_t b = blank_at(p, end);
        if (b == 0) break;
        p += b;
    }
    // A blank line makes no item and does not advance kept_. For the lines "a", "" and "b", b gets
    // line_index 2 and ordinal 1.
    if (p == end) return 0; // empty or only blanks

    // Until items_ takes it, the item is owned here and is destroyed on any failure.
    std::unique_ptr<c_fkwditem> item(new (std::nothrow) c_fkwditem);
    if (!item) return -2;
    item->line_index = line_number;
    item->ordinal = kept_;
    // Fields are cut from the line's start, not from p, so leading blanks stay unless trim is set.
    const unsigned char* field_start = s;
    auto add = [&](const unsigned char* from, const unsigned char* to) {
        const char* fb = reinterpret_cast<const char*>(from);
        auto fl = static_cast<std::int32_t>(to - from);
        if (trim) trim_field(fb, fl);
        return item->add_field(fb, fl);
    };
    for (p = s; p < end;) {
        const std::int32_t n = step(p, end);
        // Only a single-byte character can cut: in Shift-JIS mode a trail byte equal to a
        // separator does not. With tab separators, "a\t" gives "a" and one empty field.
        if (n == 1 && is_separator(*p)) {
            if (add(field_start, p) != 0) return -2;
            field_start = ++p;
            continue;
        }
        p += n;
    }
    // The last field is always added, so n separators give n+1 fields.
    if (add(field_start, end) != 0) return -2;
    if (item->finish() != 0) return -2;
    if (!items_.add_object(item.get())) return -2;
    // Ownership passes to items_ only after add_object has succeeded.
    item.release();
    ++kept_;
    return 0;
}
