/*
 * Holds a settings (INI-style) file as a list of lines, each keeping its exact text and line end,
 * so a save writes lines it did not touch back byte for byte. classify tags each line as blank,
 * comment, section, key or other and records where its name and value start. Lookups walk the
 * lines, tracking which section they are in, and compare names with ASCII case folding that steps
 * over Shift-JIS double-byte characters. Edits set modified_, and save_as writes all lines to a
 * temporary file beside the target and renames it over, refusing when the load failed. The free
 * functions load, act and save in a single call.
 */
#include "platform/profile_file.h"

#include "platform/cp932.h"
#include "platform/fs.h"
#include "platform/native_path.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The line end given to every inserted or rewritten line.
constexpr std::string_view k_crlf = "\r\n";

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back()))
        s.remove_suffix(1);
    return s;
}

unsigned char fold(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// ASCII letters compare without case; the two bytes of a double-byte
// character compare exactly (its trail byte may look like a letter).
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto x = static_cast<unsigned char>(a[i]);
        auto y = static_cast<unsigned char>(b[i]);
        // A lead byte in the last position has no trail and falls to the folding branch.
        if (is_sjis_lead(x) && i + 1 < a.size()) {
            if (x != y || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (fold(x) != fold(y)) {
            return false;
        }
    }
    return true;
}

// Position of the first "]" that is a character of its own, or npos.
std::size_t find_close_bracket(std::string_view s, std::size_t from) {
    // A lead byte skips its trail, so a trail byte equal to "]" never ends a name.
    for (std::size_t i = from; i < s.size(); ++i) {
        if (is_sjis_lead(static_cast<unsigned char>(s[i])))
            ++i;
        else if (s[i] == ']')
            return i;
    }
    return std::string_view::npos;
}

bool has_line_break(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

bool valid_name(std::string_view s) {
    return !s.empty() && !has_line_break(s) && !is_blank(s.front()) && !is_blank(s.back());
}

// A "]" inside the name would end the header early when the file is read back.
bool valid_section(std::string_view s) {
    return valid_name(s) && find_close_bracket(s, 0) == std::string_view::npos;
}

// A key with "=" in it, or starting with "[" or ";", would read back as a different kind of line.
bool valid_key(std::string_view s) {
    return valid_name(s) && s.find('=') == std::string_view::npos && s.front() != '[' &&
           s.front() != ';';
}

// Decimal with an optional sign, or hexadecimal after "0x"; the whole text
// must be the number and it must fit in 32 bits.
bool parse_int(std::string_view s, std::int32_t& out) {
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // s.size() > 2 leaves "0x" alone as decimal text, which then fails at the "x".
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty()) return false;
    std::int64_t v = 0;
    for (char c : s) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        v = v * base + d;
        // Stopping at INT32_MAX + 1 keeps v well inside 64 bits and still admits "-2147483648".
        if (v > std::int64_t(INT32_MAX) + 1) return false;
    }
    if (negative) v = -v;
    // For example "0x80000000" is 2147483648: it passes the loop but is rejected here, while
    // "-0x80000000" gives INT32_MIN.
    if (v > INT32_MAX || v < INT32_MIN) return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// The file a save must replace: the final target of a symbolic link, so the
// link itself survives.
std::string save_target(const std::string& path) {
    std::string native = to_native(path);
    struct stat st {};
    // Anything that is not a link, or cannot be examined, is written under the name given.
    if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // realpath resolves the whole chain of links; when it cannot, the path itself is used.
    char* real = ::realpath(native.c_str(), nullptr);
    if (!real) return path;
    std::string target = from_native(real);
    std::free(real);
    return target;
}

// Stores the error code when asked and returns the shared failure value -2.
int fail(int* err, int e) {
    if (err) *err = e;
    return -2;
}

// Writes bytes beside target, flushes them to the disk and renames the copy
// over target. 0, or -2 with errno in *err; the old file is untouched then.
int replace_file(const std::string& path, const std::string& bytes, int* err) {
    std::string target = save_target(path);
    std::string temp;
    int e = 0;
    // A file its owner made read-only is left alone, as a direct write would.
    std::string native = to_native(target);
    // A missing file passes; only an existing file without write permission stops the save.
    if (::access(native.c_str(), F_OK) == 0 && ::access(native.c_str(), W_OK) != 0)
        return fail(err, errno);
    // The temporary file is made in the target's own folder, so the final rename never has to
    // cross file systems.
    if (create_unique_file(folder_part(target).c_str(), ".vantrel2-ini-", temp, &e) != 0)
        return fail(err, e);
    std::FILE* f = open_stream(temp.c_str(), "wb");
    if (!f) {
        e = errno;
        remove_file(temp.c_str(), nullptr);
        return fail(err, e);
    }
    // Empty content writes nothing but still produces an empty file.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (ok && std::fflush(f) != 0) ok = false;
    // The data is flushed to the disk before the rename, so the target name never points to
    // content that is not yet stored.
    if (ok && ::fsync(::fileno(f)) != 0) ok = false;
    if (!ok) e = errno;
    if (ok) {
        // The copy takes the old file's permission bits; with no old file the temporary file keeps
        // its own.
        struct stat st {};
        if (::stat(native.c_str(), &st) == 0)
            ::fchmod(::fileno(f), st.st_mode & 07777); // best effort: the content matters
    }
    // A close error counts only if nothing failed before, so the first errno is the one reported.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (ok && move_path(temp.c_str(), target.c_str(), true, true, &e) != 0) ok = false;
    if (!ok) {
        remove_file(temp.c_str(), nullptr);
        // A failure that left errno at 0 is reported as EIO rather than 0.
        return fail(err, e == 0 ? EIO : e);
    }
    return 0;
}

} // namespace

void profile_file::classify(line& l) {
    std::string_view t = l.text;
    std::size_t p = 0;
    while (p < t.size() && is_blank(t[p]))
        ++p;
    // Positions are reset first, so a reclassified line keeps none from its old kind.
    l.name_pos = l.name_len = l.value_pos = 0;
    if (p == t.size()) {
        l.type = kind::blank;
    } else if (t[p] == ';') {
        l.type = kind::comment;
    } else if (t[p] == '[') {
        std::size_t close = find_close_bracket(t, p + 1);
        if (close == std::string_view::npos) {
            l.type = kind::other; // a broken header does not end the section before it
            return;
        }
        std::string_view name = trim(t.substr(p + 1, close - p - 1));
        l.type = kind::section;
        // The name is the trimmed text between "[" and the first "]" that is a character of its
        // own; text after "]" is ignored.
        l.name_pos = static_cast<std::uint32_t>(name.data() - t.data());
        l.name_len = static_cast<std::uint32_t>(name.size());
    } else {
        std::size_t eq = t.find('=', p);
        if (eq == std::string_view::npos) {
            l.type = kind::other;
            return;
        }
        // name_pos is the first nonblank, name_len excludes blanks before "=", and value_pos skips
        // blanks after it: "  Size = 12" gives 2, 4 and 9.
        std::string_view name = trim(t.substr(p, eq - p));
        std::size_t v = eq + 1;
        while (v < t.size() && is_blank(t[v]))
            ++v;
        l.type = kind::key;
        l.name_pos = static_cast<std::uint32_t>(p);
        l.name_len = static_cast<std::uint32_t>(name.size());
        l.value_pos = static_cast<std::uint32_t>(v);
    }
}

// Splits on CRLF, a lone CR or a lone LF, each line keeping its own end; a last line without one
// gets an empty eol. Resets load_result_ and modified_.
void profile_file::assign(std::string_view bytes, const char* path) {
    lines_.clear();
    path_ = path ? path : "";
    load_result_ = 0;
    modified_ = false;
    std::size_t i = 0, n = bytes.size();
    while (i < n) {
        std::size_t j = i;
        while (j < n && bytes[j] != '\n' && bytes[j] != '\r')
            ++j;
        line l;
        l.text.assign(bytes.substr(i, j - i));
        if (j < n) {
            std::size_t end = (bytes[j] == '\r' && j + 1 < n && bytes[j + 1] == '\n') ? 2 : 1;
            l.eol = end == 2 ? std::string("\r\n") : std::string(1, bytes[j]);
            j += end;
        }
        classify(l);
        lines_.push_back(std::move(l));
        i = j;
    }
}

int profile_file::load(const char* path) {
    // Clears earlier content first, so a failed load leaves an empty file that carries the new
    // path.
    assign({}, path);
    if (!path || !*path) return load_result_ = -1;
    int e = 0;
    file_facts facts;
    // A missing file gives 1, not an error: the file reads as empty and a save creates it.
    if (query_facts(path, facts, &e) != 0) return load_result_ = (e == ENOENT ? 1 : -2);
    // Folders, devices and dangling links are not settings files.
    if ((facts.attributes & k_attr_archive) == 0) return load_result_ = -2;
    std::FILE* f = open_stream(path, "rb");
    if (!f) return load_result_ = (errno == ENOENT ? 1 : -2);
    std::string bytes;
    bool ok = true;
    try {
        // The size only guides the reserve; reading goes on until end of file.
        if (facts.size > 0) bytes.reserve(static_cast<std::size_t>(facts.size));
        char buf[65536];
        std::size_t got;
        while ((got = std::fread(buf, 1, sizeof buf, f)) > 0)
            bytes.append(buf, got);
        ok = std::ferror(f) == 0;
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    std::fclose(f);
    // A read error or lack of memory sets -2, which later makes save_as refuse to overwrite the
    // file.
    if (!ok) return load_result_ = -2;
    try {
        // assign sets load_result_ back to 0, which is what a successful load returns.
        assign(bytes, path);
    } catch (const std::bad_alloc&) {
        assign({}, path);
        return load_result_ = -2;
    }
    return load_result_;
}

bool profile_file::has_section(std::string_view section) const {
    for (const line& l : lines_)
        if (l.type == kind::section && same_name(l.name(), section)) return true;
    return false;
}

// The first match in file order wins; a section repeated later in the file is searched too, and
// keys before the first header are never found.
std::int64_t profile_file::find_key(std::string_view section, std::string_view key) const {
    if (key.empty()) return -1;
    bool inside = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const line& l = lines_[i];
        if (l.type == kind::section)
            inside = same_name(l.name(), section);
        else if (inside && l.type == kind::key && same_name(l.name(), key))
            return static_cast<std::int64_t>(i);
    }
    return -1;
}

bool profile_file::has_key(std::string_view section, std::string_view key) const {
    return find_key(section, key) >= 0;
}

int profile_file::get_string(std::string_view section, std::string_view key, std::string_view def,
                             std::string& out) const {
    std::int64_t i = find_key(section, key);
    if (i < 0) {
        out.assign(def);
        return -1;
    }
    const line& l = lines_[static_cast<std::size_t>(i)];
    // The value runs from value_pos to the line end without trailing blanks; one pair of
    // surrounding double quotes is removed, so Name = "a b" gives a b.
    std::string_view v = trim(std::string_view(l.text).substr(l.value_pos));
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    out.assign(v);
    return 0;
}

int profile_file::get_int(std::string_view section, std::string_view key, std::int32_t def,
                          std::int32_t& out) const {
    std::string text;
    out = def;
    if (get_string(section, key, {}, text) != 0) return -1;
    // -3 means a value that is no number; out still holds def then, since parse_int writes only on
    // success.
    if (!parse_int(trim(text), out)) return -3;
    return 0;
}

int profile_file::get_bool(std::string_view section, std::string_view key, bool def,
                           bool& out) const {
    std::int32_t v = 0;
    int r = get_int(section, key, def ? 1 : 0, v);
    // Any nonzero number is true; a missing or non-numeric value gives def, while r still tells
    // which case happened.
    out = r == 0 ? v != 0 : def;
    return r;
}

void profile_file::insert_line(std::size_t at, std::string text) {
    // The line before gets a line end if it was the unterminated last line.
    if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = k_crlf;
    line l;
    l.text = std::move(text);
    l.eol = k_crlf;
    // Classified like any loaded line, so a header inserted here is found by later lookups.
    classify(l);
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), std::move(l));
}

int profile_file::set_string(std::string_view section, std::string_view key,
                             std::string_view value) {
    // -1 for names that would not read back as the same section and key, or a value that would
    // split the line.
    if (!valid_section(section) || !valid_key(key) || has_line_break(value)) return -1;
    std::int64_t found = find_key(section, key);
    if (found >= 0) {
        line& l = lines_[static_cast<std::size_t>(found)];
        // The name as spelt in the file, the "=" and the blanks after it stay.
        std::string text = l.text.substr(0, l.value_pos);
        text.append(value);
        // 1 means the value was already that; nothing is marked modified.
        if (text == l.text) return 1;
        l.text = std::move(text);
        // A rewritten line always ends with CRLF, even in a file that used LF.
        l.eol = k_crlf;
        classify(l);
        modified_ = true;
        return 0;
    }
    std::string key_line(key);
    key_line += '=';
    key_line.append(value);

    // header stays lines_.size() when no section of that name exists.
    std::size_t header = lines_.size();
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].type == kind::section && same_name(lines_[i].name(), section)) {
            header = i;
            break;
        }
    if (header < lines_.size()) {
        // After the section's last key, so that the blank lines and comments
        // before the next section stay where they are.
        std::size_t at = header + 1;
        // With no keys yet, the new key goes right after the header.
        for (std::size_t i = header + 1; i < lines_.size() && lines_[i].type != kind::section; ++i)
            if (lines_[i].type == kind::key) at = i + 1;
        insert_line(at, std::move(key_line));
    } else {
        // A blank line separates a new section from earlier content unless the file already ends
        // with one.
        if (!lines_.empty() && lines_.back().type != kind::blank)
            insert_line(lines_.size(), std::string());
        std::string header_line = "[";
        header_line.append(section);
        header_line += ']';
        insert_line(lines_.size(), std::move(header_line));
        insert_line(lines_.size(), std::move(key_line));
    }
    modified_ = true;
    return 0;
}

int profile_file::set_int(std::string_view section, std::string_view key, std::int32_t value) {
    // Written as decimal text, which parse_int reads back.
    return set_string(section, key, std::to_string(value));
}

int profile_file::set_bool(std::string_view section, std::string_view key, bool value) {
    return set_string(section, key, value ? "1" : "0");
}

// Removes every matching key in every section of that name; 1 when none matched.
int profile_file::remove_key(std::string_view section, std::string_view key) {
    bool inside = false, removed = false;
    std::vector<line> kept;
    kept.reserve(lines_.size());
    for (line& l : lines_) {
        if (l.type == kind::section) inside = same_name(l.name(), section);
        if (inside && l.type == kind::key && same_name(l.name(), key)) {
            removed = true;
            continue;
        }
        kept.push_back(std::move(l));
    }
    lines_ = std::move(kept);
    if (removed) modified_ = true;
    return removed ? 0 : 1;
}

int profile_file::remove_section(std::string_view section) {
    bool inside = false, removed = false;
    std::vector<line> kept;
    kept.reserve(lines_.size());
    for (line& l : lines_) {
        if (l.type == kind::section) inside = same_name(l.name(), section);
        // inside is updated before this test, so the header line itself is dropped too, and every
        // section of that name goes up to the next header of another name.
        if (inside) {
            removed = true;
            continue;
        }
        kept.push_back(std::move(l));
    }
    lines_ = std::move(kept);
    if (removed) modified_ = true;
    return removed ? 0 : 1;
}

// Reserves the exact size first; the output is each line's text followed by its own end.
std::string profile_file::content() const {
    std::size_t n = 0;
    for (const line& l : lines_)
        n += l.text.size() + l.eol.size();
    std::string out;
    out.reserve(n);
    for (const line& l : lines_) {
        out += l.text;
        out += l.eol;
    }
    return out;
}

int profile_file::save(int* err) {
    if (path_.empty()) return -1;
    // While saves are deferred nothing is written: 0, or -2 when the load had failed.
    if (saves_deferred_) return load_result_ == -2 ? -2 : 0;
    return save_as(path_.c_str(), err);
}

int profile_file::save_as(const char* path, int* err) {
    if (!path || !*path) return -1;
    // What is held is not the file's content: writing it would lose the file.
    if (load_result_ == -2) return fail(err, EIO);
    std::string target = path; // path may point into path_
    int r;
    try {
        r = replace_file(target, content(), err);
    } catch (const std::bad_alloc&) {
        r = fail(err, ENOMEM);
    }
    if (r != 0) return r;
    // Only after success does the object take the new path and count as unmodified and loaded.
    path_ = std::move(target);
    load_result_ = 0;
    modified_ = false;
    return 0;
}

int get_profile_string(const char* file, const char* section, const char* key, const char* def,
                       std::string& out) {
    std::string fallback = def ? def : "";
    out = fallback;
    if (!file || !section || !key) return -1;
    profile_file p;
    int r = p.load(file);
    // A missing file (load result 1) reports -1 with the default in out.
    if (r != 0) return r == 1 ? -1 : r;
    return p.get_string(section, key, fallback, out);
}

int get_profile_int(const char* file, const char* section, const char* key, std::int32_t def,
                    std::int32_t& out) {
    out = def;
    if (!file || !section || !key) return -1;
    profile_file p;
    int r = p.load(file);
    if (r != 0) return r == 1 ? -1 : r;
    return p.get_int(section, key, def, out);
}

int write_profile_string(const char* file, const char* section, const char* key,
                         const char* value) {
    if (!file || !*file || !section) return -1;
    profile_file p;
    int r = p.load(file);
    // A missing file loads as empty (1) and is created if a change is made.
    if (r < 0) return r;
    // A null key removes the whole section, and a null value removes just the key.
    if (!key)
        r = p.remove_section(section);
    else if (!value)
        r = p.remove_key(section, key);
    else
        r = p.set_string(section, key, value);
    // Invalid names give -1; 1 (nothing to remove, or the same value) counts as success with
    // nothing to save.
    if (r < 0) return -1;
    if (!p.modified()) return 0;
    return p.save() == 0 ? 0 : -2;
}

} // namespace platform
