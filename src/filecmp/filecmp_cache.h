// Loaded texts and pictures kept for reuse within one compare run, up to a
// number of bytes. Every source file is compared with every target file, so
// a target would otherwise be converted or decoded again for each source.
// Files are kept in the order they were first loaded until the limit is
// reached; later ones are not kept (with a list scanned over and over, any
// eviction would only throw away what the next pass needs).
#pragma once

#include "filecmp/c_filecmp_file.h"

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

class c_filecmp_cache {
  public:
    explicit c_filecmp_cache(std::size_t limit = 0) : limit_(limit) {}

    void set_limit(std::size_t limit) { limit_ = limit; }
    // The file loaded earlier from exactly this path, or null.
    std::shared_ptr<c_filecmp_file> find(const std::string& path) const;
    // Keeps a loaded file when it fits in what is left of the limit.
    void offer(const std::shared_ptr<c_filecmp_file>& file);
    void clear();

    std::size_t bytes() const { return bytes_; }
    std::size_t size() const { return files_.size(); }

  private:
    std::unordered_map<std::string, std::shared_ptr<c_filecmp_file>> files_;
    std::size_t limit_;
    std::size_t bytes_ = 0;
};
