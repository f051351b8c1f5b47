// The word list file of the find object and its clipboard form: a header
// line, then one pair a line in TAB-separated fields: find text, replace
// text, find escapes, replace escapes, match kind, case option, width option.
#include "textengine/c_find.h"

#include "foundation/file_utils.h"
#include "grep/c_fkwdlist.h"
#include "textengine/find_escapes.h"

#include <new>

namespace {

// Compares a field with k_list_header, folding only ASCII capitals in the field. The header is all
// lowercase, so "Find-Data-For-Replace" is accepted, while a field of any other length never is.
bool is_header(std::string_view field) {
    if (field.size() != k_list_header.size()) return false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != k_list_header[i]) return false;
    }
    return true;
}

// A one-character field sets the flag ("1" on, anything else off); a field
// of another length leaves the default.
void read_flag(const c_fkwditem& item, std::int32_t field, bool& flag) {
    const std::string_view f = item.field_view(field);
    if (f.size() == 1) flag = f[0] == '1';
}

// Sets the flags and match kind before the texts, because set_find_text prepares the search bytes
// with the escape flag it finds. Gives null when memory runs out or the find text is refused, for
// example when it is empty. An empty replace text (-1) is kept, so such a pair puts nothing in.
std::unique_ptr<c_finddata> pair_from(const c_fkwditem& item) {
    std::unique_ptr<c_finddata> d(new (std::nothrow) c_finddata);
    if (!d) return nullptr;
    read_flag(item, 2, d->find_escapes);
    read_flag(item, 3, d->replace_escapes);
    const std::string_view kind = item.field_view(4);
    // Only a single digit 0..3 counts as a match kind. A field such as "4" or "12" leaves
    // k_find_anywhere.
    if (kind.size() == 1 && kind[0] >= '0' && kind[0] <= '3') d->match_kind = kind[0] - '0';
    read_flag(item, 5, d->ignore_case);
    read_flag(item, 6, d->ignore_width);
    if (d->set_find_text(item.field_view(0)) != 0) return nullptr;
    if (d->set_replace_text(item.field_view(1)) == -2) return nullptr;
    return d;
}

// Pairs are appended after those already in the list. A null from pair_from is refused by
// add_pair, so that line only goes uncounted. A reader with no items gives k_list_no_header and
// adds nothing.
int add_from(c_find& find, const c_fkwdlist& reader, std::int32_t* added) {
    if (reader.item_count() < 1 || !is_header(reader.item(0)->field_view(0)))
        return k_list_no_header;
    for (std::int32_t i = 1; i < reader.item_count(); ++i) {
        // A line whose pair cannot be made or added is dropped.
        if (find.add_pair(pair_from(*reader.item(i))) == 0 && added) ++*added;
    }
    return 0;
}

} // namespace

int c_find::load_list_file(const char* path, std::int32_t* added) {
    if (added) *added = 0;
    if (!path || !*path) return k_list_bad_path;
    c_fkwdlist reader;
    const int r = reader.read_file(path);
    // read_file's -9 is reported as out of memory; any other non-zero result is reported as
    // unreadable.
    if (r == -9) return k_list_no_memory;
    if (r != 0) return k_list_unreadable;
    return add_from(*this, reader, added);
}

int c_find::load_list_text(std::string_view text, std::int32_t* added) {
    if (added) *added = 0;
    c_fkwdlist reader;
    // Any failure of read_text is reported as out of memory.
    if (reader.read_text(text) != 0) return k_list_no_memory;
    return add_from(*this, reader, added);
}

// Builds everything in a local string and moves it into out only at the end, so out stays empty on
// every failure and when nothing was written. Indexes outside the list are skipped, so a span
// holding only such indexes gives 1, like an empty list.
int c_find::list_text(std::span<const std::int32_t> indexes, bool crlf, std::string& out) const {
    out.clear();
    const std::string_view eol = crlf ? "\r\n" : "\n";
    try {
        std::string text(k_list_header);
        text.append(eol);
        std::int32_t written = 0;
        std::string find_form, replace_form;
        auto write_pair = [&](const c_finddata& d) {
            // list_field_form gets copies of the flags. The flags written on the line are those
            // copies as they stand after the call, so they go with the field forms written.
            bool find_escapes = d.find_escapes, replace_escapes = d.replace_escapes;
            int r = list_field_form(d.find_text(), find_escapes, find_form);
            if (r == 0) r = list_field_form(d.replace_text(), replace_escapes, replace_form);
            // A -1 from list_field_form becomes k_list_bad_text; any other failure is reported as
            // out of memory.
            if (r != 0) return r == -1 ? k_list_bad_text : k_list_no_memory;
            text.append(find_form).append("\t").append(replace_form).append("\t");
            text.append(find_escapes ? "1\t" : "0\t").append(replace_escapes ? "1\t" : "0\t");
            // A match kind outside 0..3 is written as 3, so every written line reads back through
            // pair_from. A pair "abc" to "x" with no escapes, kind 3 and ignore case gives the
            // line "abc\tx\t0\t0\t3\t1\t0".
            const int kind = d.match_kind >= 0 && d.match_kind <= 3 ? d.match_kind : 3;
            text.push_back(static_cast<char>('0' + kind));
            text.append(d.ignore_case ? "\t1" : "\t0").append(d.ignore_width ? "\t1" : "\t0");
            text.append(eol);
            ++written;
            return 0;
        };
        if (indexes.empty()) {
            for (const auto& d : pairs_)
                if (int r = write_pair(*d); r != 0) return r;
        } else {
            for (std::int32_t i : indexes)
                if (const c_finddata* d = pair(i))
                    if (int r = write_pair(*d); r != 0) return r;
        }
        if (written == 0) return 1;
        out = std::move(text);
    } catch (const std::bad_alloc&) {
        out.clear();
        return k_list_no_memory;
    }
    return 0;
}

int c_find::save_list_file(const char* path) const {
    // An empty list returns 1 before the path is checked, so a null path with no pairs still gives
    // 1.
    if (pairs_.empty()) return 1;
    if (!path || !*path) return k_list_bad_path;
    std::string text;
    if (int r = list_text({}, true, text); r != 0) return r;
    // Written beside the file first and moved over it, so that a failed
    // write leaves the old list as it was. "/" is never a trail byte.
    const std::string_view p(path);
    // The temporary file goes in the target's folder: "." for a bare name, "/" for "/list.txt",
    // and "a/b" for "a/b/list.txt".
    const std::size_t slash = p.rfind('/');
    std::string folder, temp;
    try {
        folder = slash == std::string_view::npos ? std::string(".")
                 : slash == 0                    ? std::string("/")
                                                 : std::string(p.substr(0, slash));
    } catch (const std::bad_alloc&) {
        return k_list_no_memory;
    }
    if (temp_name(folder.c_str(), "ReplaceWord_", &temp) != 0) return k_list_unwritable;
    // The target is only replaced by the move. If the write or the move fails, the temporary file
    // is deleted, and the result is k_list_unwritable either way.
    if (write_bytes(temp.c_str(), "wb", text.data(), text.size()) != 0 ||
        move_file(temp.c_str(), path, true, true) != 0) {
        delete_file(temp.c_str());
        return k_list_unwritable;
    }
    return 0;
}
