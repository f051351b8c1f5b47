/*
 * Implements c_compo's settings reads and writes on top of platform::profile_file. The calls that
 * take a loaded file check the names, refuse a file whose load failed, and then read or set one
 * value. Writes go through write_with, which saves only when the file changed and maps the save
 * result onto 0, -1 and -2. The calls that take a path load a fresh profile_file through on_path
 * and pass it to the matching file call. Each path call therefore reads the file once and, when
 * writing, also saves it.
 */
#include "frame/c_compo.h"

namespace {

using platform::profile_file;

// A call needs a file object and non-empty section and key names; if any of them is missing, the
// caller returns -1 before the file is touched.
bool given(const profile_file* file, std::string_view section, std::string_view key) {
    return file && !section.empty() && !key.empty();
}

// Sets through the setter, then saves when the held file differs from the
// one on disk (also after an earlier save of a change failed).
template <class Set> int write_with(profile_file* file, Set set) {
    // A file whose load failed (-2) takes no value, so nothing is set or saved.
    if (file->load_result() == -2) return -2;
    // A negative result from the setter, such as for a name or value the file cannot hold, becomes
    // -2.
    if (set() < 0) return -2;
    // A file left unchanged, for example because the same value was already stored, is not saved.
    if (!file->modified()) return 0;
    int r = file->save();
    // A save result of -1 is passed on as it is; any other failure becomes -2.
    return r == 0 ? 0 : (r == -1 ? -1 : -2);
}

// 0 with the value in text; -1 / -2 as the operations.
int read_text(profile_file* file, std::string_view section, std::string_view key,
              std::string& text) {
    if (!given(file, section, key)) return -1;
    if (file->load_result() == -2) return -2;
    // An empty default is passed, and any non-zero result from get_string counts as a key that is
    // not in the file.
    return file->get_string(section, key, {}, text) == 0 ? 0 : -1;
}

// Loads the file at path, then runs the operation on it.
// A missing file is empty to a write and missing to a read.
template <class Op> int on_path(const std::string& path, bool reading, Op op) {
    if (path.empty()) return -1;
    profile_file file;
    // load gives -2 for a file that exists but cannot be read and 1 for a missing file; the
    // profile_file lives only for this call.
    int r = file.load(path.c_str());
    if (r == -2) return -2;
    // For a write, a missing file goes on as an empty file, which the write's save then creates.
    if (r == 1 && reading) return -1;
    return op(&file);
}

} // namespace

int c_compo::write_string(file_t file, std::string_view section, std::string_view key,
                          std::string_view value) {
    if (!given(file, section, key)) return -1;
    // The value is wrapped in double quotes: abc is stored as "abc" and an empty value as "". The
    // reserve covers the two quote characters.
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    quoted.append(value);
    quoted += '"';
    return write_with(file, [&] { return file->set_string(section, key, quoted); });
}

int c_compo::write_string(file_t file, std::string_view section, std::string_view key,
                          const char* value) {
    // A null pointer becomes an empty view, so it is stored as the empty string.
    return write_string(file, section, key, std::string_view(value ? value : ""));
}

int c_compo::write_string(file_t file, std::string_view section, std::string_view key,
                          const c_string& value) {
    return write_string(file, section, key, value.view());
}

int c_compo::write_int(file_t file, std::string_view section, std::string_view key,
                       std::int32_t value) {
    if (!given(file, section, key)) return -1;
    return write_with(file, [&] { return file->set_int(section, key, value); });
}

int c_compo::write_bool(file_t file, std::string_view section, std::string_view key, bool value) {
    if (!given(file, section, key)) return -1;
    return write_with(file, [&] { return file->set_bool(section, key, value); });
}

int c_compo::read_int(file_t file, std::string_view section, std::string_view key,
                      std::int32_t& field) {
    if (!given(file, section, key)) return -1;
    if (file->load_result() == -2) return -2;
    // field is both the default and the output, so a missing or non-numeric value leaves it
    // unchanged; only a -1 from get_int is passed on.
    return file->get_int(section, key, field, field) == -1 ? -1 : 0;
}

int c_compo::read_bool(file_t file, std::string_view section, std::string_view key, bool& field) {
    if (!given(file, section, key)) return -1;
    if (file->load_result() == -2) return -2;
    return file->get_bool(section, key, field, field) == -1 ? -1 : 0;
}

int c_compo::read_bool(file_t file, std::string_view section, std::string_view key,
                       std::uint8_t& field) {
    // The byte flag is read through a bool copy and written back only on success. Any non-zero
    // byte counts as true for the default, and a failed read leaves the byte as it was.
    bool value = field != 0;
    int r = read_bool(file, section, key, value);
    if (r == 0) field = value ? 1 : 0;
    return r;
}

int c_compo::read_string(file_t file, std::string_view section, std::string_view key,
                         c_string& field) {
    std::string text;
    int r = read_text(file, section, key, text);
    if (r != 0) return r;
    // An empty text clears the field directly instead of going through assign.
    if (text.empty()) {
        field.clear();
        return 0;
    }
    // A failing assign is reported as -2, the same as a failed file operation.
    return field.assign(text) == 0 ? 0 : -2;
}

int c_compo::read_string(file_t file, std::string_view section, std::string_view key,
                         std::string& field) {
    std::string text;
    int r = read_text(file, section, key, text);
    if (r != 0) return r;
    // The field is moved into only on success; on -1 or -2 it keeps its old value.
    field = std::move(text);
    return 0;
}

int c_compo::write_string(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view value) {
    // reading is false, so a missing file is written as a new file.
    return on_path(path, false, [&](file_t f) { return write_string(f, section, key, value); });
}

int c_compo::write_string(const std::string& path, std::string_view section, std::string_view key,
                          const char* value) {
    return on_path(path, false, [&](file_t f) { return write_string(f, section, key, value); });
}

int c_compo::write_string(const std::string& path, std::string_view section, std::string_view key,
                          const c_string& value) {
    return on_path(path, false, [&](file_t f) { return write_string(f, section, key, value); });
}

int c_compo::write_int(const std::string& path, std::string_view section, std::string_view key,
                       std::int32_t value) {
    return on_path(path, false, [&](file_t f) { return write_int(f, section, key, value); });
}

int c_compo::write_bool(const std::string& path, std::string_view section, std::string_view key,
                        bool value) {
    return on_path(path, false, [&](file_t f) { return write_bool(f, section, key, value); });
}

int c_compo::read_int(const std::string& path, std::string_view section, std::string_view key,
                      std::int32_t& field) {
    // reading is true, so a missing file gives -1 and the field stays as it is.
    return on_path(path, true, [&](file_t f) { return read_int(f, section, key, field); });
}

int c_compo::read_bool(const std::string& path, std::string_view section, std::string_view key,
                       bool& field) {
    return on_path(path, true, [&](file_t f) { return read_bool(f, section, key, field); });
}

int c_compo::read_bool(const std::string& path, std::string_view section, std::string_view key,
                       std::uint8_t& field) {
    return on_path(path, true, [&](file_t f) { return read_bool(f, section, key, field); });
}

int c_compo::read_string(const std::string& path, std::string_view section, std::string_view key,
                         c_string& field) {
    return on_path(path, true, [&](file_t f) { return read_string(f, section, key, field); });
}

int c_compo::read_string(const std::string& path, std::string_view section, std::string_view key,
                         std::string& field) {
    return on_path(path, true, [&](file_t f) { return read_string(f, section, key, field); });
}
