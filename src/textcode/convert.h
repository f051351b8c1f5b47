// Conversion of text between Shift-JIS, EUC-JP and JIS, and of line ends.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

class t_background_writer;

// Where converted bytes go: a stream, or a memory block of a fixed size.
class t_text_sink {
  public:
    // With background_writes, full buffers are written by a thread of the
    // sink's own while the caller goes on converting; a failed write shows
    // at a later call and at the latest at flush().
    explicit t_text_sink(std::FILE* stream, bool background_writes = false);
    t_text_sink(char* block, std::int32_t block_size);
    ~t_text_sink();
    t_text_sink(const t_text_sink&) = delete;
    t_text_sink& operator=(const t_text_sink&) = delete;

    // 0; -3 the stream write failed; -4 the block is full (a block always
    // keeps one byte free).
    int write(const char* bytes, std::int32_t n);
    // Writes everything given so far through to the stream or block.
    int flush();
    // Bytes written so far (to the block, or to the stream).
    long long written() const { return written_; }

    // Room for at least n more bytes in the staging buffer; flushes when
    // needed. The converters write through this pointer for speed.
    char* room(std::int32_t n);
    void commit(char* end);
    int error() const { return error_; }

  private:
    int hand_over();

    std::FILE* stream_ = nullptr;
    std::unique_ptr<t_background_writer> writer_;
    char* block_ = nullptr;
    std::int32_t block_size_ = 0;
    std::int32_t stage_size_ = 1 << 18;
    std::unique_ptr<char[]> buffer_;
    std::unique_ptr<char[]> spare_; // with background writes
    std::int32_t used_ = 0;
    long long written_ = 0;
    int error_ = 0;
};

// Writes every line with the chosen line end (0x1101 CR, 0x1102 LF, 0x1104
// CR LF), also a last line without one; an empty tail after the last line
// end writes nothing. Zero bytes inside the text are kept as text.
// 0; -1 bad arguments; -2 splitting failed; -3 a write failed; -4 the block
// is full.
int convert_line_ends(const char* bytes, std::int32_t length, bool sjis, int line_end,
                      t_text_sink& out);

// Converts text in memory from one code to another (2 EUC, 4 Shift-JIS,
// 8 JIS); line_end 0 keeps line ends, else every line end becomes it.
// 0; -1 an unsupported pair; -3/-4 as above.
int convert_codes(const char* bytes, std::int32_t length, int from, int to, int line_end,
                  t_text_sink& out);

// File to file. from: 0 (detect), 2, 4 or 8; to: 2, 4 or 8; line_end:
// 0x1101, 0x1102 or 0x1104. Kinds 0, 1 and 6 are taken as the target code
// already (line ends only). The target is written beside itself and renamed
// into place, so a failure leaves an existing target as it was.
// 0; -1 bad arguments (also source and target being the same file);
// -2 detection failed; -3 conversion failed.
int convert_file(const char* source, const char* target, int from, int to, int line_end);
