#include "textengine/c_fileedit2_eibun.h"

#include "textcode/char_unit.h"

#include <limits>

namespace {

// Character classes.
constexpr int k_plain = 0;       // anything else; also a period that ends no sentence
constexpr int k_quote = 1;       // "
constexpr int k_period = 2;      // .
constexpr int k_mark = 3;        // ! ? and the marks switched on
constexpr int k_digit = 4;       // 0-9
constexpr int k_blank = 5;       // space, TAB
constexpr int k_rule = 6;        // "---." after anything but a hyphen
constexpr int k_rule_joined = 7; // "---." directly after a word ending in "-"

constexpr std::int32_t k_block_size = 4096;
// Written out before the buffer fills its first block, so that a long line
// without breaks never makes it grow.
constexpr std::int32_t k_flush_at = k_block_size - 64;

constexpr std::int32_t k_int_max = std::numeric_limits<std::int32_t>::max();

// A period right after one of these words (any case) ends no sentence.
constexpr std::string_view k_abbreviations[] = {"Dr", "Sir",  "Jr", "Mr", "Mrs",
                                                "Ms", "Miss", "AM", "PM"};

constexpr unsigned char ascii_lower(unsigned char b) {
    return (b >= 'A' && b <= 'Z') ? static_cast<unsigned char>(b + ('a' - 'A')) : b;
}

constexpr bool is_letter(unsigned char b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

} // namespace

int c_fileedit2_eibun::set_break_marks(std::string_view marks) {
    std::array<std::uint8_t, 6> on{};
    for (char c : marks) {
        std::size_t i = 0;
        while (i < k_break_marks.size() && k_break_marks[i] != c)
            ++i;
        if (i == k_break_marks.size()) return -1;
        on[i] = 1;
    }
    options = on;
    return 0;
}

int c_fileedit2_eibun::prepare(c_fileedit2& job) {
    buffer_.release();
    buffer_.set_block_size(k_block_size);
    if (buffer_.reserve(1) < 0) return -1;
    if (!attached_) {
        saved_convert_ = job.convert;
        saved_sjis_aware_ = job.sjis_aware();
        attached_ = true;
    }
    // The job's input is already Shift-JIS, and no trail byte is a line end:
    // plain splitting serves.
    job.convert = false;
    job.set_sjis_aware(false);
    state_ = t_state{};
    job.kind_handler = this;
    return 0;
}

void c_fileedit2_eibun::release(c_fileedit2& job) {
    buffer_.release();
    state_ = t_state{};
    running_ = false;
    if (attached_) {
        // Other kinds run on the same job object afterwards.
        job.convert = saved_convert_;
        job.set_sjis_aware(saved_sjis_aware_);
        attached_ = false;
    }
    if (job.kind_handler == this) job.kind_handler = nullptr;
}

int c_fileedit2_eibun::run(c_fileedit2& job, const char* bytes, std::int32_t length,
                           std::string* output_path, std::int32_t* count) {
    if (int r = prepare(job); r != 0) return r;
    int r = job.run_on_text(k_job_eibun, bytes, length, nullptr, output_path, count);
    release(job);
    return r;
}

int c_fileedit2_eibun::start(c_fileedit2& job) {
    (void)job;
    running_ = false;
    failed_ = false;
    error_source_ = "";
    error_site_ = 0;
    error_code_ = 0;
    state_ = t_state{};
    if (buffer_.capacity() == 0) {
        buffer_.set_block_size(k_block_size);
        if (buffer_.reserve(1) < 0) return k_append_failed;
    }
    buffer_.set_length(0);
    running_ = true;
    return 0;
}

int c_fileedit2_eibun::classify(const unsigned char* s, std::int32_t p, std::int32_t length) const {
    const unsigned char b = s[p];
    if (b == '"') return k_quote;
    if (b >= '0' && b <= '9') return k_digit;
    if (b == ' ' || b == '\t') return k_blank;
    if (b == '.') return k_period;
    if (b == '!' || b == '?') return k_mark;
    for (std::size_t i = 0; i < k_break_marks.size(); ++i)
        if (options[i] && b == static_cast<unsigned char>(k_break_marks[i])) return k_mark;
    if (b == '-' && length - p >= 4 && s[p + 1] == '-' && s[p + 2] == '-' && s[p + 3] == '.')
        return state_.in_word && state_.word_last == '-' ? k_rule_joined : k_rule;
    return k_plain;
}

void c_fileedit2_eibun::take_into_word(const unsigned char* s, std::int32_t n) {
    if (!state_.in_word) {
        state_.in_word = true;
        state_.word_length = 0;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        if (state_.word_length < static_cast<std::int32_t>(state_.word_head.size()))
            state_.word_head[static_cast<std::size_t>(state_.word_length)] = s[i];
        if (state_.word_length < k_int_max) ++state_.word_length;
    }
    state_.word_last = s[n - 1];
}

bool c_fileedit2_eibun::period_ends_sentence() const {
    if (state_.previous_class == k_digit) return false;
    const std::int32_t n = state_.word_length;
    if (n == 1 && is_letter(state_.word_head[0])) return false;
    if (n > static_cast<std::int32_t>(state_.word_head.size())) return true;
    for (std::string_view a : k_abbreviations) {
        if (static_cast<std::int32_t>(a.size()) != n) continue;
        bool same = true;
        for (std::int32_t i = 0; i < n && same; ++i)
            same = ascii_lower(state_.word_head[static_cast<std::size_t>(i)]) ==
                   ascii_lower(static_cast<unsigned char>(a[static_cast<std::size_t>(i)]));
        if (same) return false;
    }
    return true;
}

int c_fileedit2_eibun::put(const void* bytes, std::int32_t n) {
    if (int r = buffer_.append(bytes, n); r != 0) {
        failed_ = true;
        error_source_ = k_source_name;
        error_site_ = k_append_site;
        error_code_ = r;
        return k_append_failed;
    }
    state_.line_open = true;
    return 0;
}

int c_fileedit2_eibun::flush(c_fileedit2& job) {
    const std::int32_t n = buffer_.length();
    if (n == 0) return 0;
    const bool ok = job.output().write(buffer_.data(), n);
    buffer_.set_length(0);
    return ok ? 0 : k_write_failed;
}

int c_fileedit2_eibun::put_eol(c_fileedit2& job) {
    if (int r = put("\r\n", 2); r != 0) return r;
    state_.line_open = false;
    return flush(job);
}

int c_fileedit2_eibun::open_held_quote(c_fileedit2& job) {
    if (int r = put_eol(job); r != 0) return r;
    return put("\"", 1);
}

int c_fileedit2_eibun::quote(c_fileedit2& job) {
    if (state_.quote_count > 0) {
        // An empty quotation: the held-back opening quote must not be lost.
        if (state_.quote_count == 1) {
            if (int r = open_held_quote(job); r != 0) return r;
        }
        state_.quote_count = 0;
        if (int r = put("\"", 1); r != 0) return r;
        return put_eol(job);
    }
    // A quote after a digit is a unit mark (5" is five inches).
    if (state_.previous_class == k_digit) return put("\"", 1);
    state_.quote_count = 1;
    return 0;
}

int c_fileedit2_eibun::other(c_fileedit2& job, int cls, const unsigned char* s, std::int32_t n) {
    int r = 0;
    // Blanks and punctuation after a sentence end stay on the old line; the
    // next real character starts the new one.
    if (state_.pending_break != 0 &&
        (cls == k_plain || cls == k_digit || cls == k_rule || cls == k_rule_joined)) {
        if ((r = put_eol(job)) != 0) return r;
        if (state_.quote_count >= 2 && (r = put("\t", 1)) != 0) return r;
        state_.pending_break = 0;
    }
    if (state_.quote_count == 1 && (r = open_held_quote(job)) != 0) return r;
    if (cls == k_rule && (r = put_eol(job)) != 0) return r;
    if (cls == k_rule || cls == k_rule_joined) {
        if ((r = put("---.", 4)) != 0 || (r = put_eol(job)) != 0) return r;
        state_.quote_count = 0;
    } else if ((r = put(s, n)) != 0) {
        return r;
    }
    if (cls == k_period) state_.pending_break = 1;
    if (cls == k_mark) state_.pending_break = 2;
    if (state_.quote_count > 0 && state_.quote_count < k_int_max) ++state_.quote_count;
    return 0;
}

int c_fileedit2_eibun::line(c_fileedit2& job, std::int32_t line_number, const char* bytes,
                            std::int32_t length) {
    (void)line_number;
    if (!running_) return k_append_failed;
    if (!bytes || length < 0) length = 0;
    ++job.count;
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    int r = 0;
    for (std::int32_t p = 0; p < length;) {
        // A double-byte character is one plain unit: its trail byte may look
        // like "]" or "}" (ゾ is 0x83 0x5D) and must not end a line.
        std::int32_t n = unit_length(s + p, length - p, true);
        int cls = n == 1 ? classify(s, p, length) : k_plain;
        if (cls == k_plain || cls == k_digit)
            take_into_word(s + p, n);
        else
            state_.in_word = false;
        if (cls == k_period && !period_ends_sentence()) cls = k_plain;
        if (cls == k_quote) {
            r = quote(job);
        } else {
            r = other(job, cls, s + p, n);
            if (cls == k_rule || cls == k_rule_joined) n = 4;
        }
        if (r == 0 && buffer_.length() >= k_flush_at) r = flush(job);
        if (r != 0) {
            running_ = false;
            return r;
        }
        state_.class_before = state_.previous_class;
        state_.previous_class = cls;
        p += n;
    }
    // The input line break becomes two spaces; an empty line stays a
    // paragraph break.
    state_.in_word = false;
    r = put("  ", 2);
    if (r == 0 && length == 0) {
        r = put_eol(job);
        state_.class_before = state_.previous_class;
        state_.previous_class = k_blank;
    }
    if (r == 0) r = flush(job);
    if (r != 0) running_ = false;
    return r;
}

int c_fileedit2_eibun::finish(c_fileedit2& job) {
    if (!running_) {
        buffer_.set_length(0);
        return 0;
    }
    running_ = false;
    // Every output line ends with CR LF, also when the text ends inside a
    // sentence or right after an opening quote (which is still written).
    int r = 0;
    if (state_.quote_count == 1) {
        state_.quote_count = 0;
        r = open_held_quote(job);
    }
    if (r == 0 && state_.line_open) r = put_eol(job);
    if (r == 0) r = flush(job);
    buffer_.set_length(0);
    return r;
}
