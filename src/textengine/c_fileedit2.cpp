/*
 * Runs an editing job over a text and writes the result to a freshly numbered temporary file whose
 * path is handed back. run_on_text writes the given bytes to a temporary input file; run_on_file
 * records the kind, path and search; run_job opens either the whole text (replace-all, or when
 * convert is set) or a read stream, creates the output file and dispatches the work. replace_all
 * copies the whole text with its matches replaced. Every other kind goes through walk or
 * walk_stream, with line choosing each line's handler by kind_ and whole_lines taking whole blocks
 * for case and width jobs. A negative result deletes the output, and a requested stop turns
 * success into 1.
 */
#include "textengine/c_fileedit2.h"

#include "foundation/file_utils.h"
#include "textengine/c_fileedit2_eibun.h"
#include "textengine/c_fileedit2_htmltxt.h"

#include "platform/fs.h"
#include "textcode/sjis_bytes.h"

#include <cstdio>
#include <cstring>
#include <memory>

// Both sub-engines live as long as the object, so run_eibun, run_html, prepare_kind and
// release_kind use eibun_ and html_ without checking them.
c_fileedit2::c_fileedit2()
    : eibun_(std::make_unique<c_fileedit2_eibun>()),
      html_(std::make_unique<c_fileedit2_htmltxt>()) {
    // Job input is already Shift-JIS; only its line ends vary.
    convert = false;
    // With convert false, run_job streams every job but replace-all instead of loading the whole
    // text.
    detect_on_open = false;
}

c_fileedit2::~c_fileedit2() {
    close();
}

int c_fileedit2::set_temp_folder(const std::string& preferred) {
    std::string folder = preferred;
    // The folder kept is whatever temp_folder leaves in it; on a nonzero result job_temp_folder_
    // stays as it was and -2 is returned.
    if (::temp_folder(folder) != 0) return -2;
    job_temp_folder_ = folder;
    return 0;
}

void c_fileedit2::set_temp_name_format(const std::string& format) {
    // An empty format falls back to k_default_temp_format, so temp_name_format_ is never empty
    // after this call.
    temp_name_format_ = format.empty() ? std::string(k_default_temp_format) : format;
}

int c_fileedit2::make_temp_name(std::string& out) {
    // The folder and format are filled with defaults on first use, so a caller need set neither;
    // an empty preferred folder is handed to temp_folder.
    if (job_temp_folder_.empty() && set_temp_folder(std::string()) != 0) return -1;
    if (temp_name_format_.empty()) set_temp_name_format(std::string());
    return numbered_name(job_temp_folder_.c_str(), temp_name_format_.c_str(), &out) == 0 ? 0 : -1;
}

int c_fileedit2::begin() {
    // Cleared before a walk so that a stop or failure from the previous job does not leak into
    // this job's result.
    stopped_ = false;
    failed_ = false;
    return 0;
}

void c_fileedit2::end(int failed, int error, std::int32_t line_number) {
    // Only a failure is recorded; a later successful end does not clear failed_, which only begin
    // resets.
    if (failed) {
        failed_ = true;
        error_code_ = error;
        error_line_ = line_number;
    }
}

// The walk's position on the progress bar, once per megabyte.
void c_fileedit2::note_progress() {
    // run_job sets next_progress_ to 0, so the first call reports at once; after that there is one
    // update per 1 MiB of line_offset, at offsets 0, 1048576, 2097152 and so on.
    if (progress && line_offset() >= next_progress_) {
        show_progress(line_offset(), job_size_);
        next_progress_ = line_offset() + (1 << 20);
    }
}

void c_fileedit2::show_progress(std::int64_t position, std::int64_t total) {
    if (!progress || total <= 0) return;
    // The fraction is scaled to the control's span: with a span of 100, position 250 of total 1000
    // gives 100 * 0.001 * 250 + 0.5 = 25.5, stored as 25.
    const double span = progress->maximum() - progress->minimum();
    progress->set_position(
        static_cast<int>(span * 0.001 * (static_cast<double>(position) / total * 1000) + 0.5));
}

int c_fileedit2::line(std::int32_t line_number, const char* bytes, std::int32_t length,
                      bool& stop) {
    // The stop request is checked before and after the handler, so a request that arrives during a
    // long line is still seen; stop ends the walk and stopped_ makes run_job return 1.
    if (stop_request.load(std::memory_order_relaxed)) {
        stop = true;
        stopped_ = true;
    }
    note_progress();
    int r = 0;
    switch (kind_) {
    case k_job_blank_lines:
        r = blank_line(bytes, length);
        break;
    case k_job_trim:
        r = trim_line(bytes, length);
        break;
    case k_job_english_lines:
        r = english_line(bytes, length);
        break;
    case k_job_same_lines:
        r = same_line(bytes, length);
        break;
    case k_job_case:
        r = case_line(bytes, length);
        break;
    case k_job_width:
        r = width_line(bytes, length);
        break;
    case k_job_html:
    case k_job_eibun:
        // A missing kind_handler fails the line with -1, although run_job refuses to start these
        // kinds without one.
        r = kind_handler ? kind_handler->line(*this, line_number, bytes, length) : -1;
        break;
    case k_job_insert:
        r = insert_line(line_number, bytes, length);
        break;
    case k_job_columns:
        r = columns_line(bytes, length);
        break;
    // Any other kind leaves the line without output and returns 0.
    default:
        break;
    }
    // A handler's nonzero result is returned as is and skips the second stop check.
    if (r != 0) return r;
    if (stop_request.load(std::memory_order_relaxed)) {
        stop = true;
        stopped_ = true;
    }
    return 0;
}

void c_fileedit2::lines_released() {
    // If previous_line_ points anywhere but previous_copy_, its bytes are copied there and the
    // pointer moved, so it stays valid after the source bytes are released.
    if (previous_line_ && previous_line_ != previous_copy_.data()) {
        previous_copy_.assign(previous_line_, static_cast<std::size_t>(previous_length_));
        previous_line_ = previous_copy_.data();
    }
}

int c_fileedit2::whole_lines(std::int32_t first_line, const char* bytes, std::int32_t length,
                             std::int32_t& lines, bool& stop) {
    (void)first_line;
    // Only case and width jobs take whole blocks; for any other kind, and while a stop is pending,
    // 0 is returned without touching lines.
    if (kind_ != k_job_case && kind_ != k_job_width) return 0;
    // A stop already asked for is taken line by line, as always.
    if (stop_request.load(std::memory_order_relaxed)) return 0;
    note_progress();
    const int r = char_lines(bytes, length, lines);
    // Stop is raised only after a positive result, so a stop that arrives during a block takes
    // effect once the block is done.
    if (r > 0 && stop_request.load(std::memory_order_relaxed)) {
        stop = true;
        stopped_ = true;
    }
    return r;
}

int c_fileedit2::run_on_file(int kind, const char* input_path, t_job_search* search,
                             std::string* output_path, std::int32_t* count_out) {
    // -1 for no path, -2 for a file whose size cannot be read, -3 for replace-all without a
    // search.
    if (!input_path) return -1;
    if (file_size(input_path) < 0) return -2;
    if (kind == k_job_replace_all && !search) return -3;
    kind_ = kind;
    input_path_ = input_path;
    search_ = search;
    output_path_.clear();
    // The bar is reset to its start before and after the job (position 0 of total 1).
    show_progress(0, 1);

    int r = run_job();
    // The count and output path reach the caller only when run_job returns 0.
    if (r == 0) {
        if (count_out) *count_out = count;
        if (output_path) *output_path = output_path_;
    }
    show_progress(0, 1);
    search_ = nullptr;
    input_path_.clear();
    output_path_.clear();
    kind_ = 0;
    return r;
}

int c_fileedit2::run_job() {
    if (input_path_.empty()) return -1;
    // The kind must lie in k_job_replace_all..k_job_columns, and html and eibun jobs also need a
    // kind_handler.
    if (kind_ < k_job_replace_all || kind_ > k_job_columns) return -1;
    if ((kind_ == k_job_html || kind_ == k_job_eibun) && !kind_handler) return -1;
    // Replace-all searches the whole text, and a text to convert first is
    // converted whole; every other job streams its text line by line, so
    // memory stays small whatever the file's size.
    const bool whole = kind_ == k_job_replace_all || convert;
    std::FILE* stream = nullptr;
    if (whole) {
        if (open(nullptr, input_path_.c_str()) != 0) {
            close();
            return -2;
        }
        job_size_ = size();
    } else {
        job_size_ = file_size(input_path_.c_str());
        // On the streaming path an empty file also returns -2.
        if (job_size_ <= 0 || !(stream = platform::open_stream(input_path_.c_str(), "rb")))
            return -2;
    }
    // Closes the stream on every way out.
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream_owner(
        stream, [](std::FILE* f) { return f ? std::fclose(f) : 0; });
    // With refuse_zero_bytes set, a zero byte anywhere in a whole text ends the job with
    // k_job_zero_bytes before any output exists.
    if (whole && refuse_zero_bytes && std::memchr(data(), 0, static_cast<std::size_t>(size()))) {
        close();
        return k_job_zero_bytes;
    }
    // A name another job takes between our look and our creation is skipped.
    int made = -1;
    // Up to 100 names are tried while create returns -1; any other failure ends the loop at once
    // and becomes -2, and 100 failures in a row give -1.
    for (int attempt = 0; attempt < 100 && made == -1; ++attempt) {
        if (make_temp_name(output_path_) != 0) {
            close();
            return -1;
        }
        made = output_.create(output_path_.c_str());
    }
    if (made != 0) {
        close();
        output_path_.clear();
        return made == -1 ? -1 : -2;
    }

    count = 0;
    next_progress_ = 0;
    int r;
    if (kind_ == k_job_replace_all) {
        r = replace_all();
    } else {
        // Per-job line state is reset so that a run of blank lines or a previous line does not
        // carry over from the last file.
        blank_run_ = 0;
        previous_line_ = nullptr;
        previous_length_ = 0;
        previous_copy_.clear();
        // A negative result from the handler's start skips the walk, but finish still runs.
        r = kind_handler && (kind_ == k_job_html || kind_ == k_job_eibun)
                ? kind_handler->start(*this)
                : 0;
        if (r >= 0 && whole) {
            r = walk();
        } else if (r >= 0) {
            r = walk_stream(stream, refuse_zero_bytes, read_chunk);
            // walk_stream's -911 and -910 become k_job_zero_bytes and -2, the codes the whole-text
            // path returns for the same outcomes.
            if (r == -911) r = k_job_zero_bytes;
            if (r == -910) r = -2;
        }
        if (kind_handler && (kind_ == k_job_html || kind_ == k_job_eibun)) {
            int f = kind_handler->finish(*this);
            // A failure in finish replaces only a non-negative result, so the first error is kept.
            if (r >= 0 && f < 0) r = f;
        }
    }
    // The last buffered bytes reach the file only now: a full disk can show
    // here.
    if (!output_.close() && r >= 0) r = -10;
    // Any negative result deletes the partial output and clears its path.
    if (r < 0) {
        delete_file(output_path_.c_str());
        output_path_.clear();
    }
    close();
    // A requested stop keeps the output written so far and reports 1 instead of 0.
    if (r == 0 && stopped_) r = 1;
    return r;
}

int c_fileedit2::replace_all() {
    const char* text = data();
    const std::int32_t n = size();
    std::int32_t position = 0;
    // position only grows: each pass copies the text up to the next match, writes its replacement
    // and resumes after the match.
    while (position < n) {
        show_progress(position, n);
        bool found = false;
        std::int32_t start = 0, length = 0;
        int word = 0;
        // find_forward gives the next match's start and length from position, and word selects its
        // replacement.
        if (search_->find_forward(text, n, position, found, start, length, word) < 0) return -3;
        // A match must move forward; an empty one at the end stops the loop.
        if (found && (start < position || start > n || length < 0 || start + length > n)) return -3;
        // The text between position and the match, or up to the end when none is found, is copied
        // unchanged.
        std::int32_t until = found ? start : n;
        if (!output_.write(text + position, until - position)) return -3;
        if (!found) break;
        const char* rep = nullptr;
        std::int32_t rep_length = 0;
        search_->replacement(word, rep, rep_length);
        // A null or empty replacement just removes the match; a write error here returns -4, other
        // write errors -3.
        if (rep && rep_length > 0 && !output_.write(rep, rep_length)) return -4;
        ++count;
        if (length == 0) {
            // An empty match: copy one character so the search moves on.
            if (start >= n) break;
            // Example: an empty match at a lead byte with another byte after it copies both bytes,
            // so the scan never resumes between the halves of a double-byte character.
            std::int32_t step =
                (is_lead_byte(static_cast<unsigned char>(text[start])) && start + 1 < n) ? 2 : 1;
            if (!output_.write(text + start, step)) return -3;
            position = start + step;
        } else {
            position = start + length;
        }
        // Stop is checked after each match; the text after that match is not copied.
        if (stop_request.load(std::memory_order_relaxed)) {
            stopped_ = true;
            break;
        }
    }
    return 0;
}

int c_fileedit2::run_on_text(int kind, const char* bytes, std::int32_t length, t_job_search* search,
                             std::string* output_path, std::int32_t* count_out) {
    // A null or empty text is refused with -1 before any temporary file is made.
    if (!bytes || length <= 0) return -1;
    std::string input;
    if (make_temp_name(input) != 0) return -2;
    if (write_bytes(input.c_str(), "wbx", bytes, static_cast<std::size_t>(length)) != 0) {
        delete_file(input.c_str());
        return -3;
    }
    int r = run_on_file(kind, input.c_str(), search, output_path, count_out);
    // The input file is removed whatever run_on_file returned.
    delete_file(input.c_str());
    return r;
}

int c_fileedit2::run_replace_all(const char* bytes, std::int32_t length, t_job_search* search,
                                 std::string* out, std::int32_t* count_out) {
    return run_on_text(k_job_replace_all, bytes, length, search, out, count_out);
}

int c_fileedit2::run_blank_lines(const char* bytes, std::int32_t length, std::string* out,
                                 std::int32_t* c) {
    return run_on_text(k_job_blank_lines, bytes, length, nullptr, out, c);
}

int c_fileedit2::run_trim(const char* bytes, std::int32_t length, std::string* out,
                          std::int32_t* c) {
    return run_on_text(k_job_trim, bytes, length, nullptr, out, c);
}

int c_fileedit2::run_english_lines(const char* bytes, std::int32_t length, std::string* out,
                                   std::int32_t* c) {
    return run_on_text(k_job_english_lines, bytes, length, nullptr, out, c);
}

int c_fileedit2::run_same_lines(const char* bytes, std::int32_t length, std::string* out,
                                std::int32_t* c) {
    return run_on_text(k_job_same_lines, bytes, length, nullptr, out, c);
}

int c_fileedit2::run_case(const char* bytes, std::int32_t length, std::string* out,
                          std::int32_t* c) {
    return run_on_text(k_job_case, bytes, length, nullptr, out, c);
}

int c_fileedit2::run_width(const char* bytes, std::int32_t length, std::string* out,
                           std::int32_t* c) {
    return run_on_text(k_job_width, bytes, length, nullptr, out, c);
}

void c_fileedit2::release_kind(int kind) {
    // Each kind frees only its own state; for insert, only the insert_table pointer is cleared.
    if (kind == k_job_eibun) eibun_->release(*this);
    if (kind == k_job_html) html_->release(*this);
    if (kind == k_job_insert) insert_table = nullptr;
}

int c_fileedit2::run_eibun(const char* bytes, std::int32_t length, std::string* out,
                           std::int32_t* c) {
    return eibun_->run(*this, bytes, length, out, c);
}

int c_fileedit2::run_html(const char* bytes, std::int32_t length, std::string* out,
                          std::int32_t* c) {
    return html_->run(*this, bytes, length, out, c);
}

int c_fileedit2::prepare_kind(int kind) {
    if (kind == k_job_eibun) return eibun_->prepare(*this);
    if (kind == k_job_html) return html_->prepare(*this);
    // Columns need copies above 1; insert needs a non-empty insert_text (source 1, else -3) or an
    // insert_table (source 0, else -2); any other source gives -1.
    if (kind == k_job_columns) return copies > 1 ? 0 : -1;
    if (kind != k_job_insert) return 0;
    if (insert_source == 1) return insert_text.empty() ? -3 : 0;
    if (insert_source != 0) return -1;
    if (!insert_table) return -2;
    // table_width becomes the cell count of the longest row, at least 1: rows of 2, 5 and 3 cells
    // give 5.
    table_width = 1;
    for (const auto& row : *insert_table)
        if (static_cast<std::int32_t>(row.size()) > table_width)
            table_width = static_cast<std::int32_t>(row.size());
    return 0;
}

int c_fileedit2::run_insert(const char* bytes, std::int32_t length, std::string* out,
                            std::int32_t* c) {
    if (int r = prepare_kind(k_job_insert); r != 0) return r;
    int r = run_on_text(k_job_insert, bytes, length, nullptr, out, c);
    // The table is dropped after every run, successful or not, so each insert run needs
    // insert_table set again.
    insert_table = nullptr;
    return r;
}

int c_fileedit2::run_columns(const char* bytes, std::int32_t length, std::string* out,
                             std::int32_t* c) {
    // The copies check runs before any temporary file is written.
    if (int r = prepare_kind(k_job_columns); r != 0) return r;
    return run_on_text(k_job_columns, bytes, length, nullptr, out, c);
}
