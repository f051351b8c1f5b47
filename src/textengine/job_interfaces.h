// What a text job borrows from its caller: a progress display, the search of
// a replace-all job, and the rows of a pasted table.
#pragma once

#include <cstdint>
#include <vector>

// A progress bar: the job sets positions between minimum and maximum.
class t_progress_display {
  public:
    virtual ~t_progress_display() = default;
    virtual int minimum() const = 0;
    virtual int maximum() const = 0;
    virtual void set_position(int position) = 0;
};

// The search of a replace-all job.
class t_job_search {
  public:
    virtual ~t_job_search() = default;
    // The first match at or after position in text[0..length), searching
    // forwards: 0 with found, start, length and the index of the matched
    // word (0 for a single search); a negative code on a search error.
    virtual int find_forward(const char* text, std::int32_t length, std::int32_t position,
                             bool& found, std::int32_t& match_start, std::int32_t& match_length,
                             int& word) = 0;
    // The replacement for a matched word.
    virtual void replacement(int word, const char*& bytes, std::int32_t& length) const = 0;
};

// A pasted table: rows of cells.
struct t_cell {
    const char* bytes = nullptr;
    std::int32_t length = 0;
};
using t_row = std::vector<t_cell>;
using t_row_table = std::vector<t_row>;
