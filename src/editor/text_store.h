// The editor's text as the file holds it: Shift-JIS bytes with their own
// line ends (CR LF, LF, CR, or a mix), and where every line starts.
//
// The text box draws only the lines in view from here, and a text operation
// hands these bytes to the engine and puts the engine's bytes back with one
// replace: no conversion of the whole text to screen text and back, so an
// operation on a text of millions of lines costs about what the engine does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// text with each CR LF, CR and LF written as end.
std::string with_line_end(std::string_view text, std::string_view end);

class c_text_store {
  public:
    c_text_store();

    // A new text. The line end that new lines get becomes the text's most
    // frequent one (CR LF when it has none).
    void assign(std::string bytes);
    const std::string& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

    // Lines: at least one. A text ending in a line end has an empty last
    // line, as a text box shows it.
    std::size_t line_count() const { return starts_.size(); }
    std::size_t line_start(std::size_t line) const { return starts_[line]; }
    // Where the line's own line end starts (its end when it has none).
    std::size_t content_end(std::size_t line) const;
    // Where the next line starts (the text's size for the last line).
    std::size_t line_limit(std::size_t line) const {
        return line + 1 < starts_.size() ? starts_[line + 1] : bytes_.size();
    }
    std::string_view line_text(std::size_t line) const {
        return std::string_view(bytes_).substr(starts_[line], content_end(line) - starts_[line]);
    }
    // The line holding offset (an offset at a line's start belongs to it).
    std::size_t line_of(std::size_t offset) const;
    // The longest line's length in bytes, a tab counted as eight.
    std::size_t widest() const { return widest_; }

    // Replaces bytes [from, to) by with; the line starts follow.
    void replace(std::size_t from, std::size_t to, std::string_view with);

    // The line end new lines get.
    std::string_view new_line() const { return new_line_; }
    // text with each CR LF, CR and LF written as the new-line end.
    std::string with_new_lines(std::string_view text) const {
        return with_line_end(text, new_line_);
    }

  private:
    // Line starts after offset from, up to (not at) stop, into out.
    void scan(std::size_t from, std::size_t stop, std::vector<std::size_t>& out) const;
    void widen(std::size_t first_line, std::size_t last_line);

    std::string bytes_;
    std::vector<std::size_t> starts_;
    std::size_t widest_ = 0;
    std::string new_line_ = "\r\n";
};
