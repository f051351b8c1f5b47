// Where the word search writes its report: text appended at the end in a
// chosen style (bold, underline, grey). The windows show it as rich text;
// the plain-text form here keeps the text and its styled runs in memory.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Style bits; 0 is the default style.
inline constexpr std::uint8_t k_style_default = 0;
inline constexpr std::uint8_t k_style_bold = 1;
inline constexpr std::uint8_t k_style_underline = 2;
inline constexpr std::uint8_t k_style_grey = 4; // RGB 128, 128, 128

// The report as the job sees it. The job calls it from the worker thread, so
// an implementation that a window reads must be safe for that.
class t_styled_output {
  public:
    virtual ~t_styled_output() = default;
    // The style of the text appended from now on.
    virtual void set_style(std::uint8_t style) = 0;
    // Appends Shift-JIS text (no line break inside) to the last line.
    virtual void append(std::string_view text) = 0;
    // Ends the last line; what follows starts a new one.
    virtual void end_line() = 0;
};

// A stretch of the text in one style.
struct t_styled_run {
    std::size_t offset = 0;
    std::size_t length = 0;
    std::uint8_t style = k_style_default;
    bool operator==(const t_styled_run&) const = default;
};

// The report as plain text with CR LF line ends. Every call may come from
// another thread than the readers'.
class c_plain_report : public t_styled_output {
  public:
    c_plain_report() = default;

    void set_style(std::uint8_t style) override;
    void append(std::string_view text) override;
    void end_line() override;

    std::string text() const;
    // Runs of text with their style, in order; adjacent runs of one style are
    // one run. Line ends belong to no run.
    std::vector<t_styled_run> runs() const;
    // True once memory for the text ran out (what came after is missing).
    bool failed() const;

  private:
    void put(std::string_view bytes, bool styled);

    mutable std::mutex mutex_;
    std::string text_;
    std::vector<t_styled_run> runs_;
    std::uint8_t style_ = k_style_default;
    bool failed_ = false;
};
