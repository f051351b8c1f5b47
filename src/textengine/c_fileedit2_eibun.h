// English shaping (英文整形): the line breaks of English prose are dissolved
// and the text is broken again after every sentence, so that each sentence
// stands on a line of its own. Empty input lines stay as paragraph breaks,
// quotations are set on lines of their own, "---." stands alone, and chosen
// punctuation marks (; : , ) ] }) may also end a line.
#pragma once

#include "foundation/c_buffer.h"
#include "textengine/c_fileedit2.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class c_fileedit2_eibun : public t_kind_handler {
  public:
    // The name a failure is recorded under.
    static constexpr const char* k_source_name = "c_fileedit2_eibun";
    // The place recorded for a failed append to the line buffer; callers
    // compare error records, so it stays fixed.
    static constexpr int k_append_site = 488;
    // Results of a run beyond the frame's own: the line buffer could not
    // take more bytes; the output file could not be written.
    static constexpr int k_append_failed = -1;
    static constexpr int k_write_failed = -2;

    // The marks that can be switched on to end a line, in option order.
    static constexpr std::array<char, 6> k_break_marks{';', ':', ',', ')', ']', '}'};
    // One byte per mark of k_break_marks: non-zero when it ends a line.
    std::array<std::uint8_t, 6> options{};
    // Switches on exactly the marks in `marks` (any of ";:,)]}", repeats
    // allowed; empty switches all off): 0, or -1 for another character
    // (the options are then left as they were).
    int set_break_marks(std::string_view marks);

    // The state carried from line to line within one run.
    struct t_state {
        bool in_word = false;
        // The current (or last) word: its length, its first bytes (enough
        // to compare with the abbreviations) and its last byte.
        std::int32_t word_length = 0;
        std::array<unsigned char, 4> word_head{};
        unsigned char word_last = 0;
        // 0 outside a quotation; 1 while an opening quote is held back;
        // then the characters since the quote, plus 1.
        std::int32_t quote_count = 0;
        // 0 none; 1 after a sentence-ending period; 2 after another mark
        // that ends a line.
        std::int32_t pending_break = 0;
        int previous_class = 0;
        int class_before = 0;
        // Bytes written since the last CR LF.
        bool line_open = false;
    };
    const t_state& state() const { return state_; }

    // The set-up of the entry point: creates the line buffer, switches off
    // input conversion and Shift-JIS-aware line splitting (remembering the
    // old values), zeroes the state and makes this object the job's kind
    // handler. 0, or -1 when the buffer cannot be created.
    int prepare(c_fileedit2& job);
    // Frees the buffer, zeroes the state, restores the two switches and
    // detaches from the job.
    void release(c_fileedit2& job);
    // prepare, run_on_text with kind 9, release: the frame's result, or -1
    // from prepare.
    int run(c_fileedit2& job, const char* bytes, std::int32_t length, std::string* output_path,
            std::int32_t* count);

    int start(c_fileedit2& job) override;
    int line(c_fileedit2& job, std::int32_t line_number, const char* bytes,
             std::int32_t length) override;
    int finish(c_fileedit2& job) override;

    // The error record of the last run.
    bool failed() const { return failed_; }
    const char* error_source() const { return error_source_; }
    int error_site() const { return error_site_; }
    int error_code() const { return error_code_; }

  private:
    int classify(const unsigned char* s, std::int32_t p, std::int32_t length) const;
    void take_into_word(const unsigned char* s, std::int32_t n);
    bool period_ends_sentence() const;
    int put(const void* bytes, std::int32_t n);
    int put_eol(c_fileedit2& job);
    int flush(c_fileedit2& job);
    int quote(c_fileedit2& job);
    int other(c_fileedit2& job, int cls, const unsigned char* s, std::int32_t n);
    int open_held_quote(c_fileedit2& job);

    t_state state_;
    c_string buffer_;
    // Attached to a job by prepare (its switches are saved); between start
    // and a failure or finish.
    bool attached_ = false;
    bool running_ = false;
    bool saved_convert_ = false;
    bool saved_sjis_aware_ = true;
    bool failed_ = false;
    const char* error_source_ = "";
    int error_site_ = 0;
    int error_code_ = 0;
};
