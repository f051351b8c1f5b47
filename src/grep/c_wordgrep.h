// Matches the lines of one text against a keyword set. A file is read whole
// into memory and, when it is EUC-JP or JIS, converted to Shift-JIS there
// (no temporary copy); its lines are then tested one by one, except that
// lines holding none of the bytes a match needs are skipped by a byte search.
// Each matching line goes to hit(), which this class leaves empty.
#pragma once

#include "grep/c_grepword.h"
#include "grep/grep_match.h"
#include "textcode/c_textwalk.h"
#include "textcode/convert.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Results of grep_file and grep_text (besides 0).
inline constexpr int k_grep_unreadable = -91;    // could not be opened, converted or loaded
inline constexpr int k_grep_empty_text = -101;   // the loaded text is empty
inline constexpr int k_grep_no_words = -102;     // no keyword set
inline constexpr int k_grep_no_group = -103;     // the keyword set has no group
inline constexpr int k_grep_no_text = -901;      // the line walk was given no text
inline constexpr int k_grep_split_failed = -908; // a line could not be delimited
inline constexpr int k_grep_no_hit_list = -1;    // memory: the hit list could not be made
inline constexpr int k_grep_hits_full = -2;      // memory: the hit list could not grow
inline constexpr int k_grep_no_memory = -3;      // memory: keywords or report segments

class c_wordgrep : public c_textwalk {
  public:
    c_wordgrep();
    ~c_wordgrep() override;

    // With convert set (default) an EUC-JP or JIS file is converted to
    // Shift-JIS before matching. input_code 0 detects the code; 2, 4 or 8
    // takes the file as that code. A detected code of 0, 1 or 6 (no code, or
    // valid both as EUC-JP and Shift-JIS) is taken as Shift-JIS, as the
    // file conversion does.
    bool convert = true;
    int input_code = 0;
    // Skip lines that hold none of the bytes a match needs (default). The
    // result is the same either way; clear it to test every line.
    bool skim = true;

    // The cancel flag: tested before each line; a set flag ends the walk of
    // the current text normally. Safe from any thread.
    void set_cancel(bool on) { cancel_.store(on ? 1 : 0, std::memory_order_relaxed); }
    bool cancel_requested() const { return cancel_.load(std::memory_order_relaxed) != 0; }

    // Uses the set (owned: deleted with this object or the next attach):
    // 0, or -1 for a null set.
    int attach_words(c_grepwords* set, bool owned);
    // Attaches a new empty owned set: 0, or -2 out of memory.
    int new_words();
    c_grepwords* words() const { return words_; }

    // Reads the file (path in Shift-JIS), converts it when needed and tests
    // its lines: 0; the negative codes above.
    int grep_file(const char* path);
    // Tests the lines of Shift-JIS text in memory (never converted). The walk
    // ends at a zero byte inside the text.
    int grep_text(const char* text, std::int32_t length);

  protected:
    // A matching line: its number from 0, its bytes without the line end, and
    // its hits in discovery order. A negative result ends the walk with it.
    virtual int hit(std::int32_t line_number, const char* line, std::int32_t length,
                    const t_grephit* hits, std::int32_t count);

    // The line walk's step: the matcher.
    int line(std::int32_t line_number, const char* bytes, std::int32_t length, bool& stop) override;

    // Prepares the keywords for the files that follow: 0, -102, -103, or -3.
    int prepare_words();
    // grep_file after prepare_words.
    int search_file(const char* path);
    // Whether the attached set is the owned one.
    bool owns_words() const { return owned_words_ && owned_words_.get() == words_; }
    // Frees the file buffers (they grow to the largest file read).
    void release_buffers();

  private:
    int search_text(const char* text, std::int64_t length);
    // Examines the lines that hold a candidate. With euc, the text is valid
    // EUC-JP and each such line is converted to Shift-JIS first.
    int skim_text(const unsigned char* text, std::int64_t length, bool euc);
    int examine_line(std::int32_t line_number, const char* bytes, std::int32_t length);
    // Converts one line of EUC-JP text to Shift-JIS (converted_line_,
    // converted_length_): 0, or k_grep_unreadable.
    int convert_line(const char* euc, std::int32_t length);
    // Whether the candidate searches find anything in raw bytes,
    // read as Shift-JIS or as EUC-JP.
    bool any_candidate(const unsigned char* text, std::int64_t length) const;
    // Reads a whole file into raw_: 0, or k_grep_unreadable.
    int load(const char* path, std::int64_t& size);

    std::atomic<std::uint8_t> cancel_{0};
    c_grepwords* words_ = nullptr;
    std::unique_ptr<c_grepwords> owned_words_;
    grepmatch::t_matchplan plan_;
    std::vector<t_grephit> hits_;
    std::vector<const grepmatch::t_bytefinder*> filters_; // the byte searches of one text
    std::vector<std::int64_t> next_;                      // next candidate of each byte search
    std::vector<char> raw_;                               // the file as read, with a zero tail
    std::vector<char> converted_;                         // its Shift-JIS form, with a zero tail
    std::vector<char> line_block_;                        // converted lines, one after another
    std::unique_ptr<t_text_sink> line_sink_;
    const char* converted_line_ = nullptr;
    std::int32_t converted_length_ = 0;
};
