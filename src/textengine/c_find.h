// The editor's find object: what to look for and what to put in its place,
// the find and replace histories, and an optional word list of find/replace
// pairs. Matching works on the raw Shift-JIS text with the case and width
// folding of the character equivalence and with line anchors; replace all
// runs through the text engine, for which the find object is the search.
#pragma once

#include "foundation/c_strings4.h"
#include "textengine/job_interfaces.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Match kinds of a pair: where a match may lie in its line.
inline constexpr int k_find_whole_line = 0; // from a line start to a line end
inline constexpr int k_find_line_head = 1;  // at a line start
inline constexpr int k_find_line_end = 2;   // ending at a line end
inline constexpr int k_find_anywhere = 3;

// One find/replace pair: the find object's own, or an entry of its word list.
class c_finddata {
  public:
    int match_kind = k_find_anywhere;
    bool find_escapes = false;    // the find text uses escapes
    bool replace_escapes = false; // the replace text uses escapes
    bool ignore_case = false;     // upper/lower case and katakana/hiragana fold
    bool ignore_width = false;    // half/full width fold

    // Stores the text as typed and prepares what is searched for (or put in)
    // from it with the current escape flag: 0; -1 for an empty text (both are
    // then empty); -2 out of memory (both are then empty).
    int set_find_text(std::string_view text);
    int set_replace_text(std::string_view text);
    // Prepares again from the text as typed, after a change of the escape
    // flag: 0; -1 empty text; -2 out of memory.
    int prepare_search();
    int prepare_replacement();

    const std::string& find_text() const { return find_text_; }
    const std::string& replace_text() const { return replace_text_; }
    // After escape processing (the same bytes as typed without escapes).
    const std::string& search_bytes() const { return search_; }
    const std::string& replacement_bytes() const { return replacement_; }

  private:
    std::string find_text_;
    std::string search_;
    std::string replace_text_;
    std::string replacement_;
};

// Where a pair matched: start offset and byte length in the text, and the
// pair's index in the word list (-1 for the find object's own pair).
struct t_find_match {
    bool found = false;
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::int32_t pair = -1;
};

// Where the find object keeps its stored settings (the editor's settings
// file). Reads leave the value as it is when the key is missing.
class t_find_settings_store {
  public:
    virtual ~t_find_settings_store() = default;
    virtual void read_int(const char* key, std::int32_t& value) = 0;
    virtual void read_string(const char* key, std::string& value) = 0;
    // 0, or a negative code.
    virtual int write_int(const char* key, std::int32_t value) = 0;
    virtual int write_string(const char* key, std::string_view value) = 0;
};

// Result codes of searching.
inline constexpr int k_find_bad_text = -1;   // no text, or a position outside it
inline constexpr int k_find_no_pattern = -2; // nothing to search for
inline constexpr int k_find_no_memory = -3;

// Result codes of the word list file and its clipboard form.
inline constexpr int k_list_bad_path = -1;
inline constexpr int k_list_no_header = -2; // the first line is not the header: nothing added
inline constexpr int k_list_unreadable = -3;
inline constexpr int k_list_no_memory = -4;
inline constexpr int k_list_unwritable = -5;
inline constexpr int k_list_bad_text = -6; // a pair's text holds a lone CR or LF

// The first line of a word list file.
inline constexpr std::string_view k_list_header = "find-data-for-replace";
// The word list file's default name in the settings folder.
inline constexpr std::string_view k_list_default_name = "ReplaceWord.txt";

class c_find : public c_finddata, public t_job_search {
  public:
    c_find();
    ~c_find() override;
    c_find(const c_find&) = delete;
    c_find& operator=(const c_find&) = delete;

    bool list_mode = false;   // search with the word list instead of the own pair
    bool replace_each = true; // list mode: each pair puts its own replacement
    bool upward = false;      // find next searches towards the text start
    bool multibyte = true;    // cut the text into Shift-JIS characters
    std::string data_file;    // the word list file for loading and saving

    // ---- word list

    std::int32_t pair_count() const { return static_cast<std::int32_t>(pairs_.size()); }
    // The pair, or null outside 0..pair_count()-1. It may be changed in place.
    c_finddata* pair(std::int32_t index);
    const c_finddata* pair(std::int32_t index) const;
    // Appends the pair, taking it over: 0; -1 null; -2 out of memory; -3 a
    // pair with nothing to search for.
    int add_pair(std::unique_ptr<c_finddata> pair);
    // 0; -1 outside the list.
    int remove_pair(std::int32_t index);
    void clear_list();

    // ---- histories (newest first, bounded, no two equal entries)

    // Null until the first entry is added.
    const c_strings4x* find_history() const { return find_history_.get(); }
    const c_strings4x* replace_history() const { return replace_history_.get(); }
    std::int32_t find_history_max() const { return find_history_max_; }
    std::int32_t replace_history_max() const { return replace_history_max_; }
    // Limits from 1 to k_history_limit (others are refused with -1); a
    // history that holds more keeps its newest entries. -4 out of memory.
    static constexpr std::int32_t k_history_limit = 1000;
    int set_find_history_max(std::int32_t maximum);
    int set_replace_history_max(std::int32_t maximum);
    // Adds the text as the newest entry; a text already there moves to the
    // front; the oldest entry beyond the limit is dropped. 0; -1 empty text;
    // -4 adding failed.
    int add_find_history(std::string_view text);
    int add_replace_history(std::string_view text);
    // Moves an entry of the find (0) or replace (1) history: 0; -1 failed.
    int move_history_entry(int history, std::int32_t from, std::int32_t to);

    // The stored settings: FindHistMax, RepHistMax, FindHistCount and
    // FindHist%02d (00 the newest), RepHistCount and RepHist%02d,
    // FindDataFile. Reading keeps what a missing key leaves out; counts are
    // written only for histories with entries, the data file only when set.
    void read_settings(t_find_settings_store& store);
    int write_settings(t_find_settings_store& store) const; // 0, or -1 when a write failed

    // ---- matching

    // The own pair, or in list mode every pair in list order (the first that
    // matches wins), at exactly that position: 0 (m.found tells); -1 no text
    // or the position is not inside it; -2 nothing to search for; -3 out of
    // memory.
    int match_at(const char* text, std::int32_t length, std::int32_t position,
                 t_find_match& m) const;
    // The first match from start: downward at start and after it, upward
    // before start (start may be the text length). 0 (m.found tells); -1 no
    // text or a start outside it (downward: start must be below the length);
    // -2 nothing to search for; -3 out of memory.
    int search(bool up, const char* text, std::int32_t length, std::int32_t start,
               t_find_match& m) const;
    // Find next or previous from a selection, with wrap-around: downward
    // from the selection's end, else again from the text start; upward from
    // the selection's start, else again from the text end. Codes as search.
    int find_next(bool up, const char* text, std::int32_t length, std::int32_t selection_start,
                  std::int32_t selection_length, t_find_match& m) const;
    // Whether the selection is a match, as replace one requires: a match at
    // the selection's start that covers exactly the selection. Codes as
    // search (an empty selection is no match).
    int selection_matches(const char* text, std::int32_t length, std::int32_t selection_start,
                          std::int32_t selection_length, t_find_match& m) const;

    // ---- the search of a replace-all job

    // The first match at or after position, as search downward. A call at
    // position 0 or on another text prepares the search from the current
    // settings; later calls on the same text reuse that (a job asks from 0
    // first, then from each match's end). 0; -1; -2; -3 as search.
    int find_forward(const char* text, std::int32_t length, std::int32_t position, bool& found,
                     std::int32_t& match_start, std::int32_t& match_length, int& word) override;
    // List mode with replace each: the matched pair's replacement; otherwise
    // the own one.
    void replacement(int word, const char*& bytes, std::int32_t& length) const override;

    // ---- the word list file and its clipboard form

    // Appends the pairs of a word list file: 0 (lines whose pair cannot be
    // added are dropped); -1 no path; -2 no header line; -3 unreadable;
    // -4 out of memory. `added` gets the number of pairs added.
    int load_list_file(const char* path, std::int32_t* added = nullptr);
    // The same from a text (the clipboard form): 0, -2, -4.
    int load_list_text(std::string_view text, std::int32_t* added = nullptr);
    // The pairs at the indexes (all pairs when `indexes` is empty) in the
    // file format, lines ended by CR LF or by LF (the clipboard form): 0; 1
    // when there is no pair (out empty); -4; -6 a text no line can hold.
    int list_text(std::span<const std::int32_t> indexes, bool crlf, std::string& out) const;
    // Writes all pairs to the file (CR LF): 0; 1 when there is no pair
    // (nothing written); -1 no path; -4; -5 the file could not be written
    // (an existing file stays as it was); -6.
    int save_list_file(const char* path) const;

  private:
    struct t_plan;
    int build_plan(t_plan& plan) const;

    std::vector<std::unique_ptr<c_finddata>> pairs_;
    std::unique_ptr<c_strings4x> find_history_;
    std::unique_ptr<c_strings4x> replace_history_;
    std::int32_t find_history_max_ = 10;
    std::int32_t replace_history_max_ = 10;

    // What a replace-all job's successive calls share: the plan made at the
    // job's first call (position 0) and the last known character start.
    std::unique_ptr<t_plan> job_plan_;
    const char* job_text_ = nullptr;
    std::int32_t job_length_ = 0;
    std::int32_t job_known_ = 0;
};

// The line that holds the position: its start and its length including its
// CR LF (lines end at CR LF only). The previous CR LF is looked for by
// characters, so a CR LF is never seen inside a double-byte character.
// 0; -1 no text or a position outside 0..length.
int find_line_span(const char* text, std::int32_t length, std::int32_t position,
                   std::int32_t& start, std::int32_t& span, bool multibyte = true);
