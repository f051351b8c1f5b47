// The line ends of a stored text. The text box shows every line end as one
// LF; a file keeps its own ones (CR LF, LF, CR, or a mix of them). This
// remembers the stored text line by line so that writing the shown text back
// gives the stored bytes unchanged where the lines are unchanged.
//
// Writing keeps the line end of every line that is equal to the stored line
// at the same distance from the start or from the end of the text (so an
// edit in the middle leaves the lines around it as they were); every other
// line gets the text's most frequent line end (CR LF for a new text or one
// without line ends). An unchanged text comes back byte for byte.
//
// Lines are compared in the form the text box gives them back (the
// normaliser): code pages with two codes for one character (CP932's NEC and
// IBM rows) show both the same, and an unchanged line keeps the code it was
// stored with.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class c_lineends {
  public:
    enum t_eol : std::uint8_t { k_none, k_cr, k_lf, k_crlf };

    // A stored line (without its end) as the text box gives it back; unset,
    // the bytes themselves. Applies from the next take.
    std::function<std::string(std::string_view)> normaliser;

    // Remembers the stored bytes and returns them in the shown form.
    std::string take(std::string_view stored);
    // A new, empty text.
    void reset() { take(std::string_view()); }
    // The bytes to store for a shown text (LF line ends).
    std::string give(std::string_view shown) const;
    // The line end that changed and new lines get.
    t_eol dominant() const { return dominant_; }

    // The shown form of stored bytes: CR LF, CR and LF each become one LF.
    static std::string shown_form(std::string_view stored);
    // Every LF becomes CR LF (the form the text engine writes).
    static std::string crlf_form(std::string_view shown);

  private:
    struct t_line {
        std::size_t start = 0;
        std::size_t length = 0;
        t_eol eol = k_none;
        // The normalised line in normal_.
        std::size_t normal_start = 0;
        std::size_t normal_length = 0;
    };
    std::string_view stored_text(const t_line& line) const {
        return std::string_view(stored_).substr(line.start, line.length);
    }
    std::string_view normal_text(const t_line& line) const {
        return std::string_view(normal_).substr(line.normal_start, line.normal_length);
    }
    void add_line(std::size_t start, std::size_t length, t_eol eol);

    std::string stored_;
    std::string normal_;
    // The last line has no line end (it may be empty).
    std::vector<t_line> lines_{t_line{}};
    t_eol dominant_ = k_crlf;
};
