// Reading a stream ahead on a thread of its own, so that reading and the
// work on what was read overlap.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

class t_read_ahead {
  public:
    // Without a thread (threaded off, or none to be had) next() reads in
    // the caller's thread.
    explicit t_read_ahead(std::FILE* stream, std::size_t chunk_size = std::size_t(1) << 20,
                          bool threaded = true);
    ~t_read_ahead();
    t_read_ahead(const t_read_ahead&) = delete;
    t_read_ahead& operator=(const t_read_ahead&) = delete;

    // The next chunk of the stream, valid until the next call; n is 0 at
    // the end. false when reading failed. k_padding readable bytes follow
    // every chunk, so that block-wise scans may read past its end.
    bool next(const char*& bytes, std::size_t& n);
    static constexpr std::size_t k_padding = 64;

  private:
    struct t_state;
    std::unique_ptr<t_state> state_;
};
