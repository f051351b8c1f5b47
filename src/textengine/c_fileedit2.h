// The file-to-file text job: the text to process is written to a temporary
// input file, loaded whole, walked line by line (or match by match for
// replace all), and every output line goes to a second temporary file whose
// path and a count of processed lines are handed back. The caller's text is
// never changed in place, and no user file is ever written.
#pragma once

#include "textcode/c_textinput.h"
#include "textengine/job_interfaces.h"
#include "textengine/job_output.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

// Job kinds.
inline constexpr int k_job_replace_all = 1;
inline constexpr int k_job_blank_lines = 2;
inline constexpr int k_job_trim = 3;
inline constexpr int k_job_english_lines = 4;
inline constexpr int k_job_same_lines = 5;
inline constexpr int k_job_case = 6;
inline constexpr int k_job_width = 7;
inline constexpr int k_job_html = 8;
inline constexpr int k_job_eibun = 9;
inline constexpr int k_job_insert = 10;
inline constexpr int k_job_columns = 11;

// The walk ends at a zero byte; a job told to refuse such input fails with
// this code before it writes anything.
inline constexpr int k_job_zero_bytes = -11;

// The default name format of temporary files.
inline constexpr const char* k_default_temp_format = "temp%08d.tmp";

// A line handler that lives outside the frame (HTML to text, English
// shaping): it gets each line and writes through the frame.
class c_fileedit2;
class t_kind_handler {
  public:
    virtual ~t_kind_handler() = default;
    // Called before the walk; a negative result ends the job.
    virtual int start(c_fileedit2& job) = 0;
    // One line: 0 or a negative code.
    virtual int line(c_fileedit2& job, std::int32_t line_number, const char* bytes,
                     std::int32_t length) = 0;
    // Called after the walk (also after a failure): the last output, 0 or a
    // negative code.
    virtual int finish(c_fileedit2& job) = 0;
};

class c_fileedit2_eibun;
class c_fileedit2_htmltxt;

class c_fileedit2 : public c_textinput {
  public:
    c_fileedit2();
    ~c_fileedit2() override;

    // Asks a running job to stop after the current line (any thread).
    std::atomic<bool> stop_request{false};
    bool stopped() const { return stopped_; }
    // The error record of the last failed handler.
    bool failed() const { return failed_; }
    int error_code() const { return error_code_; }
    std::int32_t error_line() const { return error_line_; }

    // The folder for temporary files: the preferred one when usable, else
    // "TEMP", "TMP", "TMPDIR", "/tmp", the current folder. 0, or -2.
    int set_temp_folder(const std::string& preferred);
    const std::string& job_temp_folder() const { return job_temp_folder_; }
    // A name format with one integer field; empty gives "temp%08d.tmp".
    void set_temp_name_format(const std::string& format);
    const std::string& temp_name_format() const { return temp_name_format_; }

    t_progress_display* progress = nullptr;
    // Fail (k_job_zero_bytes) instead of ending the walk at a zero byte.
    bool refuse_zero_bytes = false;
    // The size of the pieces a job reads its text in.
    std::size_t read_chunk = std::size_t(1) << 20;

    // Options of the line kinds.
    bool option_squeeze = false;      // kind 2: keep one empty line per blank run
    bool option_keep_english = false; // kind 4: keep English lines (remove Japanese ones)
    bool option_a = false;            // kind 5: ignore case; kind 6: to lower case
    bool option_b = false; // kind 5: ignore width; kind 7: 1 full to half, 0 half to full
    // Kind 7 groups: symbols, digits, alphabet, katakana, kana symbols, space.
    std::array<bool, 6> option_groups{true, true, true, true, true, true};

    // Kind 10.
    int insert_position = 0; // 0 line head, 1 line tail
    std::string insert_text;
    int insert_source = 1; // 0 rows of a table, 1 the insert text
    const t_row_table* insert_table = nullptr;
    std::int32_t table_width = 1;
    std::string cell_separator = "\t";
    // Kind 11.
    std::int32_t copies = 0;
    std::string copy_separator = "\t";

    // The handler of kind 8 or 9 (HTML to text, English shaping), owned by
    // whoever sets it up; the frame only calls it.
    t_kind_handler* kind_handler = nullptr;

    // Runs a job on a file: 0 done; 1 stopped on request (the partial output
    // stays); -1 a missing path, a kind outside 1 to 11 or no output name;
    // -2 the input is missing or not loadable, or the output not creatable;
    // -3 kind 1 without a search; other negative codes from the handlers.
    // On a negative result the output file is deleted.
    int run_on_file(int kind, const char* input_path, t_job_search* search,
                    std::string* output_path, std::int32_t* count);
    // Writes the text to a new temporary input file, runs run_on_file on it
    // and deletes the input again: run_on_file's result; -1 no text; -2 no
    // temporary name; -3 the input could not be written.
    int run_on_text(int kind, const char* bytes, std::int32_t length, t_job_search* search,
                    std::string* output_path, std::int32_t* count);

    // One entry point per kind.
    int run_replace_all(const char* bytes, std::int32_t length, t_job_search* search,
                        std::string* out, std::int32_t* count);
    int run_blank_lines(const char* bytes, std::int32_t length, std::string* out,
                        std::int32_t* count);
    int run_trim(const char* bytes, std::int32_t length, std::string* out, std::int32_t* count);
    int run_english_lines(const char* bytes, std::int32_t length, std::string* out,
                          std::int32_t* count);
    int run_same_lines(const char* bytes, std::int32_t length, std::string* out,
                       std::int32_t* count);
    int run_case(const char* bytes, std::int32_t length, std::string* out, std::int32_t* count);
    int run_width(const char* bytes, std::int32_t length, std::string* out, std::int32_t* count);
    // -3 empty insert text (source 1); -2 no table (source 0); -1 another source.
    int run_insert(const char* bytes, std::int32_t length, std::string* out, std::int32_t* count);
    // -1 when copies is not above 1.
    int run_columns(const char* bytes, std::int32_t length, std::string* out, std::int32_t* count);
    // English shaping with the options of eibun().
    int run_eibun(const char* bytes, std::int32_t length, std::string* out, std::int32_t* count);
    // HTML to text with the options of html().
    int run_html(const char* bytes, std::int32_t length, std::string* out, std::int32_t* count);

    // The handlers of the kinds that live in their own classes.
    c_fileedit2_eibun& eibun() { return *eibun_; }
    c_fileedit2_htmltxt& html() { return *html_; }

    // The set-up of a kind's entry point, for callers that run a kind with
    // run_on_file: 0, or the entry point's refusal code; release_kind undoes
    // what the set-up changed.
    int prepare_kind(int kind);
    void release_kind(int kind);

    // For handlers: the output of the running job and its count.
    t_job_output& output() { return output_; }
    std::int32_t count = 0;
    int kind() const { return kind_; }

    // Makes the first free temporary name in the temp folder: 0 or -1.
    int make_temp_name(std::string& out);

    int begin() override;
    void end(int failed, int error, std::int32_t line_number) override;
    int line(std::int32_t line_number, const char* bytes, std::int32_t length, bool& stop) override;
    void lines_released() override;
    int whole_lines(std::int32_t first_line, const char* bytes, std::int32_t length,
                    std::int32_t& lines, bool& stop) override;

  private:
    int run_job();
    int replace_all();
    void show_progress(std::int64_t position, std::int64_t total);
    void note_progress();

    // Handlers of the line kinds; each writes the line's output.
    int blank_line(const char* bytes, std::int32_t length);
    int trim_line(const char* bytes, std::int32_t length);
    int english_line(const char* bytes, std::int32_t length);
    int same_line(const char* bytes, std::int32_t length);
    int case_line(const char* bytes, std::int32_t length);
    // Case or width of a piece of whole lines at once (all ending in CR LF,
    // or all in LF): 1 taken, 0 not (other line ends); -2 or -4 failed.
    int char_lines(const char* bytes, std::int32_t length, std::int32_t& lines);
    int width_line(const char* bytes, std::int32_t length);
    // The width plan for the current options: 0, or -4.
    int ready_width_plan();
    int insert_line(std::int32_t line_number, const char* bytes, std::int32_t length);
    int columns_line(const char* bytes, std::int32_t length);

    bool stopped_ = false;
    bool failed_ = false;
    int error_code_ = 0;
    std::int32_t error_line_ = 0;
    std::string job_temp_folder_;
    std::string temp_name_format_ = k_default_temp_format;
    t_job_search* search_ = nullptr;
    int kind_ = 0;
    std::string input_path_;
    std::string output_path_;
    t_job_output output_;
    std::int32_t blank_run_ = 0;
    const char* previous_line_ = nullptr;
    std::int32_t previous_length_ = 0;
    std::string previous_copy_; // the previous line once its bytes are reused
    std::int64_t job_size_ = 0;
    std::int64_t next_progress_ = 0;
    std::unique_ptr<c_fileedit2_eibun> eibun_;
    std::unique_ptr<c_fileedit2_htmltxt> html_;
};
