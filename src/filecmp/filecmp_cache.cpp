/*
 * Maps each path to a shared loaded file and counts an estimated byte cost against the limit.
 * offer only adds entries, and only clear resets the count.
 */
#include "filecmp/filecmp_cache.h"

#include <new>

std::shared_ptr<c_filecmp_file> c_filecmp_cache::find(const std::string& path) const {
    const auto it = files_.find(path);
    return it == files_.end() ? nullptr : it->second;
}

void c_filecmp_cache::offer(const std::shared_ptr<c_filecmp_file>& file) {
    // Raw files are not kept, since each binary comparison rewinds and reads their stream.
    if (!file || !file->loaded() || file->load_kind() == k_load_raw) return;
    const std::size_t cost = file->memory_bytes() + file->file_path().size() + 64;
    if (bytes_ + cost > limit_) return;
    try {
        // A path that is already present keeps its first entry and adds no cost.
        if (files_.emplace(file->file_path(), file).second) bytes_ += cost;
    } catch (const std::bad_alloc&) {
        // Not kept; it is loaded again when needed.
    }
}

void c_filecmp_cache::clear() {
    files_.clear();
    bytes_ = 0;
}
