/*
 * Sorts arrays of c_path4 entry pointers by a chain of up to k_sort_key_count keys, each ascending
 * or descending. c_sort drives the sort and calls compare for pairs of elements; compare tries the
 * active keys in order until one differs. Texts compare with ASCII case folding that leaves
 * Shift-JIS trail bytes alone, absent texts and null entries sort last, and later times come
 * first. set_key, set_key_count and make_primary shape the key chain. folders_first is a separate
 * pass that moves non-file entries ahead of files.
 */
#include "textengine/c_path4sort.h"

#include "explorer/c_pathtree.h"
#include "textcode/sjis_bytes.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string_view>

namespace {

// Only 'A'..'Z' change; every other byte, lead bytes included, stays as it is.
unsigned char fold(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Case-insensitive byte order. A trail byte is never folded, so two
// different kanji never compare equal. Up to the first difference both texts
// hold the same bytes outside ASCII letters, so one lead/trail state serves
// both.
int compare_folded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    bool trail = false;
    for (std::size_t i = 0; i < n; ++i) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[i]);
        if (!trail) {
            ca = fold(ca);
            cb = fold(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
        // The byte after a lead byte is a trail and is compared raw. Without this, a trail byte in
        // 0x41..0x5A would be folded like a capital letter.
        trail = !trail && is_lead_byte(ca);
    }
    // With an equal common part, the shorter text sorts first: "abc" comes before "abcd".
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

// An absent text sorts after a present one.
int compare_texts(bool has_a, std::string_view a, bool has_b, std::string_view b) {
    if (has_a && has_b) return compare_folded(a, b);
    if (has_a) return -1;
    if (has_b) return 1;
    return 0;
}

template <class T> int sign_of_difference(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The later time comes first; a missing time decides nothing.
int compare_times(const c_time* a, const c_time* b) {
    // A missing time on either side ties, so the order is left to the next key.
    if (!a || !b) return 0;
    const int fa[] = {a->year, a->month, a->day, a->hour, a->minute, a->second, a->millisecond};
    const int fb[] = {b->year, b->month, b->day, b->hour, b->minute, b->second, b->millisecond};
    // Fields go from year down to millisecond. The greater field means the later time, which
    // returns -1 and so sorts first when the key is ascending.
    for (std::size_t i = 0; i < std::size(fa); ++i)
        if (fa[i] != fb[i]) return fa[i] < fb[i] ? 1 : -1;
    return 0;
}

// The folder of an entry: its folder part, or the path of the tree entry
// holding it.
bool folder_of(const c_path4& e, std::string_view& out) {
    // The entry's own folder part wins. Otherwise only a c_pathtree node whose parent has a full
    // path has a folder.
    if (e.has_folder_part()) {
        out = e.folder_part();
        return true;
    }
    const auto* node = dynamic_cast<const c_pathtree*>(&e);
    if (node && node->parent() && node->parent()->has_full_path()) {
        out = node->parent()->full_path();
        return true;
    }
    return false;
}

// Gives -1, 0 or 1 in ascending sense; compare flips the sign for a descending key.
int compare_key(std::uint8_t key, const c_path4& a, const c_path4& b) {
    switch (key) {
    case k_key_base_name:
        return compare_texts(a.has_base_name(), a.base_name(), b.has_base_name(), b.base_name());
    case k_key_extension:
        return compare_texts(a.has_extension(), a.extension(), b.has_extension(), b.extension());
    case k_key_size:
        return sign_of_difference(a.size(), b.size());
    case k_key_last_write:
        return compare_times(a.last_write_time(), b.last_write_time());
    case k_key_creation:
        return compare_times(a.creation_time(), b.creation_time());
    case k_key_last_access:
        return compare_times(a.last_access_time(), b.last_access_time());
    case k_key_folder: {
        std::string_view fa, fb;
        const bool ha = folder_of(a, fa);
        const bool hb = folder_of(b, fb);
        return compare_texts(ha, fa, hb, fb);
    }
    case k_key_name:
        return compare_texts(a.has_name_part(), a.name_part(), b.has_name_part(), b.name_part());
    case k_key_display_name:
        return compare_texts(a.has_display_name(), a.display_name(), b.has_display_name(),
                             b.display_name());
    case k_key_text0:
    case k_key_text0 + 1:
    case k_key_text0 + 2:
    case k_key_text0 + 3: {
        const int i = key - k_key_text0;
        return compare_texts(a.has_text(i), a.text(i), b.has_text(i), b.text(i));
    }
    case k_key_number0:
    case k_key_number0 + 1:
    case k_key_number0 + 2:
    case k_key_number0 + 3: {
        // Compared directly: the difference of two 32-bit numbers can
        // overflow and flip its sign.
        const int i = key - k_key_number0;
        return sign_of_difference(a.number(i), b.number(i));
    }
    default: // k_key_none and ids of 18 or more
        return 0;
    }
}

} // namespace

// Position i starts with key id i; key_count_ is not changed here.
c_path4sort::c_path4sort() {
    for (int i = 0; i < k_sort_key_count; ++i)
        keys_[i] = static_cast<std::uint8_t>(i);
}

// key_id is not checked: an unknown id compares every pair as equal in compare_key.
int c_path4sort::set_key(int position, std::uint8_t key_id, bool descending) {
    if (position < 0 || position >= k_sort_key_count) return -1;
    keys_[position] = key_id;
    descending_[position] = descending ? 1 : 0;
    return 0;
}

// A count of 0 is allowed; compare then finds every pair already in order.
int c_path4sort::set_key_count(std::int32_t count) {
    if (count < 0 || count > k_sort_key_count) return -1;
    key_count_ = count;
    return 0;
}

// Looks only among the first key_count_ keys and returns -1 for a key beyond them. With keys
// [3,5,7], make_primary(7) gives [7,3,5]; the descending flags move with their keys, and then
// position 0 gets the new flag.
int c_path4sort::make_primary(int key_id, bool descending) {
    int at = -1;
    for (int i = 0; i < key_count_; ++i) {
        if (keys_[i] == key_id) {
            at = i;
            break;
        }
    }
    if (at < 0) return -1;
    if (at > 0) {
        const std::uint8_t id = keys_[at];
        // copy_backward is used because the source and destination overlap and shift one place to
        // the right.
        std::copy_backward(keys_.begin(), keys_.begin() + at, keys_.begin() + at + 1);
        std::copy_backward(descending_.begin(), descending_.begin() + at,
                           descending_.begin() + at + 1);
        keys_[0] = id;
    }
    descending_[0] = descending ? 1 : 0;
    return 0;
}

// The ordering comes back in out_of_order (true when a must come after b); the return value is 0
// unless the element size is wrong.
int c_path4sort::compare(const void* a, const void* b, bool& out_of_order) {
    out_of_order = false;
    // Elements are entry pointers; anything else would be misread.
    if (element_size() != static_cast<std::int32_t>(sizeof(c_path4*))) return k_sort_bad_argument;
    const c_path4* ea = *static_cast<const c_path4* const*>(a);
    const c_path4* eb = *static_cast<const c_path4* const*>(b);
    // A null a before a non-null b is out of order, so nulls gather at the end; two nulls tie.
    if (!ea || !eb) {
        out_of_order = !ea && eb;
        return 0;
    }
    for (int i = 0; i < key_count_; ++i) {
        int r = compare_key(keys_[i], *ea, *eb);
        if (r == 0) continue;
        if (descending_[i]) r = -r;
        // The first key that differs decides, and later keys are not looked at.
        out_of_order = r > 0;
        return 0;
    }
    return 0;
}

int c_path4sort::sort(c_path4** entries, std::int32_t count) {
    // The element size passed here is the one compare requires.
    return c_sort::sort(entries, static_cast<std::int32_t>(sizeof(c_path4*)), count);
}

// A stable split: non-null entries that are not files keep their order at the front, and files and
// nulls follow in their order. folders never passes i, so writing entries[folders] never
// overwrites an unread entry. [F1, d1, F2, d2] becomes [d1, d2, F1, F2]. On -2 the array is
// untouched.
int c_path4sort::folders_first(c_path4** entries, std::int32_t count) {
    if (!entries || count < 1) return -1;
    const auto n = static_cast<std::size_t>(count);
    std::unique_ptr<c_path4*[]> files(new (std::nothrow) c_path4*[n]);
    if (!files) return -2;
    std::size_t folders = 0;
    std::size_t file_count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        c_path4* e = entries[i];
        if (e && e->entry_type() != k_entry_file)
            entries[folders++] = e;
        else
            files[file_count++] = e;
    }
    std::copy(files.get(), files.get() + file_count, entries + folders);
    return 0;
}
