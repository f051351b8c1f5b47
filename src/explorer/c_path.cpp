/*
 * Holds Shift-JIS paths and their parts as c_text_field values, which store empty text as no
 * string at all. c_path keeps a full path with its folder, name, drive, base name and extension;
 * set_full_path stores the path and clears the parts, and split derives them again. c_path2 adds
 * file times, size and attributes, c_path3 two more texts and numbers, and c_path4 more names,
 * texts and an entry type. Each copy or split builds its new fields in locals and swaps them in
 * only after all of them succeeded, so a failure leaves the object as it was. Results: 0 done, -1
 * missing input, -2 length or allocation failure, -3 platform or time failure.
 */
#include "explorer/c_path.h"

#include "platform/fs.h"
#include "platform/places.h"

#include <cstring>
#include <limits>
#include <new>

namespace {

// Short texts are the rule; the default granule would cost 1 KB per text.
constexpr std::int32_t k_text_granule = 16;

bool is_lead(unsigned char b) {
    // Lead bytes of a Shift-JIS double-byte character; the byte after one is its second byte.
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Position of the last byte c that is not the second byte of a double-byte
// character, or npos.
std::size_t last_single_byte(std::string_view s, char c) {
    std::size_t found = std::string_view::npos;
    // The scan runs forward because a second byte can only be told apart by the lead before it;
    // skipping it keeps a second byte from matching c.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (is_lead(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        if (s[i] == c) found = i;
    }
    return found;
}

// Base name and extension of a name. A leading dot marks a hidden name on
// this system, not an extension, so ".profile" keeps its whole name as base.
int split_name_into(std::string_view name, c_text_field& base, c_text_field& ext) {
    std::size_t dot = last_single_byte(name, '.');
    // "a.tar.gz" gives base "a.tar" and extension "gz"; "name." gives base "name" and no
    // extension, since ext.set of empty text resets it.
    if (dot == std::string_view::npos || dot == 0) {
        if (base.set(name) != 0) return -2;
        ext.clear();
        return 0;
    }
    if (base.set(name.substr(0, dot)) != 0 || ext.set(name.substr(dot + 1)) != 0) return -2;
    return 0;
}

int copy_field(c_text_field& to, const c_text_field& from) {
    return to.set(from.view());
}

} // namespace

int c_text_field::set(std::string_view text) {
    // Empty text frees the string instead of storing an empty one.
    if (text.empty()) {
        text_.reset();
        return 0;
    }
    if (text.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return -2;
    // nothrow new turns allocation failure into -2 rather than an exception.
    std::unique_ptr<c_string> s(new (std::nothrow) c_string);
    if (!s) return -2;
    s->set_block_size(k_text_granule);
    if (s->assign(text) != 0) return -2;
    // text_ changes only after assign succeeded, so any failure keeps the previous text.
    text_ = std::move(s);
    return 0;
}

// ---- c_path

int c_path::set_full_path(const char* text, std::int32_t length) {
    if (!text) return -1;
    // A negative length means text ends at its NUL.
    std::size_t n = length < 0 ? std::strlen(text) : static_cast<std::size_t>(length);
    return set_full_path(std::string_view(text, n));
}

int c_path::set_full_path(std::string_view text) {
    if (text.empty()) return -1;
    c_text_field path;
    if (path.set(text) != 0) return -2;
    // Any drive type other than k_drive_no_root_dir marks the whole path as a drive root.
    const bool root = platform::drive_type(path.get()) != platform::k_drive_no_root_dir;
    // The parts of the previous path are dropped here and stay empty until split runs.
    clear_path();
    full_path_.swap(path);
    drive_root_ = root ? 1 : 0;
    return 0;
}

void c_path::clear_path() {
    full_path_.clear();
    folder_part_.clear();
    name_part_.clear();
    drive_.clear();
    base_name_.clear();
    extension_.clear();
    drive_root_ = 0;
}

int c_path::split() {
    if (!has_full_path()) return -1;
    const std::string_view p = full_path_.view();
    c_text_field folder, name, drv, base, ext;

    // A leading letter and colon, as in "C:", is kept as the drive.
    if (p.size() >= 2 && p[1] == ':' &&
        ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) {
        if (drv.set(p.substr(0, 2)) != 0) return -2;
    }
    const std::size_t sep = last_single_byte(p, '/');
    std::string_view name_view = p;
    if (sep != std::string_view::npos) {
        // The root folder keeps its "/" so that folder + "/" + name is the path again.
        if (folder.set(sep == 0 ? p.substr(0, 1) : p.substr(0, sep)) != 0) return -2;
        name_view = p.substr(sep + 1);
    }
    // A drive root gets no name, base name or extension.
    if (!is_drive_root()) {
        if (name.set(name_view) != 0) return -2;
        // A path ending in "/" has an empty name, which is not split.
        if (name.is_set() && split_name_into(name_view, base, ext) != 0) return -2;
    }
    folder_part_.swap(folder);
    name_part_.swap(name);
    drive_.swap(drv);
    base_name_.swap(base);
    extension_.swap(ext);
    return 0;
}

int c_path::split_name() {
    if (!has_name_part()) return -1;
    c_text_field base, ext;
    // Base name and extension are derived from name_part_ alone; full_path_ is not read.
    if (split_name_into(name_part_.view(), base, ext) != 0) return -2;
    base_name_.swap(base);
    extension_.swap(ext);
    return 0;
}

int c_path::join(const char* folder, const char* name) {
    if (!folder || !name || !*folder || !*name) return -1;
    std::string_view f(folder);
    std::string joined;
    joined.reserve(f.size() + 1 + std::strlen(name));
    joined.append(f);
    // "/" is never a second byte in Shift-JIS, so a final "/" byte is a separator.
    if (f.back() != '/') joined.push_back('/');
    joined.append(name);
    return set_full_path(std::string_view(joined));
}

int c_path::copy_path_from(const c_path& o) {
    c_text_field f[6];
    // All six fields are copied into locals first, so a failing copy returns -2 with this path
    // untouched.
    if (copy_field(f[0], o.full_path_) || copy_field(f[1], o.folder_part_) ||
        copy_field(f[2], o.name_part_) || copy_field(f[3], o.drive_) ||
        copy_field(f[4], o.base_name_) || copy_field(f[5], o.extension_))
        return -2;
    full_path_.swap(f[0]);
    folder_part_.swap(f[1]);
    name_part_.swap(f[2]);
    drive_.swap(f[3]);
    base_name_.swap(f[4]);
    extension_.swap(f[5]);
    drive_root_ = o.drive_root_;
    return 0;
}

// ---- c_path2

int c_path2::read_facts() {
    if (!has_full_path()) return -1;
    platform::file_facts facts;
    if (platform::query_facts(full_path(), facts) != 0) return -3;
    return set_facts(facts);
}

int c_path2::set_facts(const platform::file_facts& facts) {
    // When the times fail, size and attributes keep their old values.
    int r = set_times(&facts.creation_time, &facts.access_time, &facts.write_time);
    if (r != 0) return r;
    set_size(facts.size);
    attributes_ = facts.attributes;
    return 0;
}

int c_path2::set_times(const t_filetime* creation, const t_filetime* last_access,
                       const t_filetime* last_write) {
    const t_filetime* in[3] = {creation, last_access, last_write};
    std::unique_ptr<c_time> made[3];
    for (int i = 0; i < 3; ++i) {
        // A null time pointer leaves made[i] empty, so that time is reset to none when the results
        // are moved in.
        if (!in[i]) continue;
        made[i].reset(new (std::nothrow) c_time);
        if (!made[i]) return -2;
        if (made[i]->set_file_time(*in[i]) != 0) return -3;
    }
    creation_ = std::move(made[0]);
    last_access_ = std::move(made[1]);
    last_write_ = std::move(made[2]);
    return 0;
}

void c_path2::clear_times() {
    creation_.reset();
    last_access_.reset();
    last_write_.reset();
}

int c_path2::copy_facts_from(const c_path2& o) {
    std::unique_ptr<c_time> t[3];
    const c_time* src[3] = {o.creation_.get(), o.last_access_.get(), o.last_write_.get()};
    for (int i = 0; i < 3; ++i) {
        if (!src[i]) continue;
        t[i].reset(new (std::nothrow) c_time(*src[i]));
        if (!t[i]) return -2;
    }
    // The times are copied before the path, so their allocation can fail without any change; after
    // copy_path_from nothing else can fail.
    if (copy_path_from(o) != 0) return -2;
    creation_ = std::move(t[0]);
    last_access_ = std::move(t[1]);
    last_write_ = std::move(t[2]);
    size_ = o.size_;
    size_kb_ = o.size_kb_;
    listing_ = o.listing_;
    attributes_ = o.attributes_;
    return 0;
}

// ---- c_path3

int c_path3::copy_extra_from(const c_path3& o) {
    c_text_field t[2];
    // The extra texts are copied first, and copy_facts_from itself changes nothing on failure, so
    // this copy is all or nothing too.
    if (copy_field(t[0], o.extra_texts_[0]) || copy_field(t[1], o.extra_texts_[1])) return -2;
    if (copy_facts_from(o) != 0) return -2;
    extra_texts_[0].swap(t[0]);
    extra_texts_[1].swap(t[1]);
    extra_numbers_ = o.extra_numbers_;
    return 0;
}

// ---- c_path4

int c_path4::entry_type_of(const char* path) {
    if (!path || !*path) return -1;
    // A drive root is reported as such without querying its facts.
    if (platform::drive_type(path) != platform::k_drive_no_root_dir) return k_entry_drive_root;
    platform::file_facts facts;
    if (platform::query_facts(path, facts) != 0) return -2;
    return (facts.attributes & platform::k_attr_directory) ? k_entry_folder : k_entry_file;
}

int c_path4::determine_entry_type() {
    // Without a full path this gives -1; only a non-negative result replaces entry_type_, so a
    // failure keeps the previous type.
    int t = entry_type_of(has_full_path() ? full_path() : nullptr);
    if (t >= 0) entry_type_ = static_cast<std::uint8_t>(t);
    return t;
}

int c_path4::copy_entry_from(const c_path4& o) {
    c_text_field d, s, t[4];
    if (copy_field(d, o.display_name_) || copy_field(s, o.second_name_)) return -2;
    for (int i = 0; i < 4; ++i)
        if (copy_field(t[i], o.texts_[i])) return -2;
    if (copy_extra_from(o) != 0) return -2;
    display_name_.swap(d);
    second_name_.swap(s);
    for (int i = 0; i < 4; ++i)
        texts_[i].swap(t[i]);
    numbers_ = o.numbers_;
    entry_type_ = o.entry_type_;
    special_kind_ = o.special_kind_;
    flags_ = o.flags_;
    return 0;
}
