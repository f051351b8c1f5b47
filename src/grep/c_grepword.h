// Keywords of the word search: one keyword (c_grepword), and the lists that
// hold them (c_grepwords): a group of keywords, or the set of groups. A line
// matches a set when every group has a keyword in it and no exclusion keyword
// of any group occurs in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Match kinds: what part of the line the keyword must cover.
inline constexpr std::int32_t k_grep_whole = 0; // the whole line equals the keyword
inline constexpr std::int32_t k_grep_head = 1;  // the line starts with it
inline constexpr std::int32_t k_grep_tail = 2;  // the line ends with it
inline constexpr std::int32_t k_grep_any = 3;   // the line contains it; every occurrence is a hit

class c_grepwords;

class c_grepword {
  public:
    c_grepword() = default;
    c_grepword(const c_grepword&) = delete;
    c_grepword& operator=(const c_grepword&) = delete;

    std::int32_t match_kind = k_grep_any;
    std::uint8_t exclude = 0;      // a line holding this keyword does not match at all
    std::uint8_t ignore_case = 0;  // upper/lower case, katakana/hiragana compare equal
    std::uint8_t ignore_width = 0; // full and half width compare equal
    std::uint8_t escapes = 0;      // the key holds back-quote escapes (`` `t `n)

    // Stores the key and its decoded form: 0; -1 empty; -2 out of memory (the
    // old key is kept).
    int set_key(const char* text, std::int32_t length);
    int set_key(std::string_view text) {
        return set_key(text.data(), static_cast<std::int32_t>(text.size()));
    }
    // The keyword as entered ("" before set_key).
    const char* key() const { return text_.c_str(); }
    std::int32_t key_length() const { return static_cast<std::int32_t>(text_.size()); }

    // What matching compares with: the key with its escapes decoded when
    // escapes is set, else the key as entered. Both are made by set_key.
    std::string_view search_key() const { return escapes ? decoded_ : text_; }

    // The group that holds this keyword; null once removed or never added.
    c_grepwords* node() const { return node_; }

  private:
    friend class c_grepwords;
    std::string text_;
    std::string decoded_;
    c_grepwords* node_ = nullptr;
};

// Decodes back-quote escapes: `` gives a back quote, `t or `T a tab, `n or
// `N CR LF. A back quote is an escape only as a single-byte character that is
// not the last byte and is not followed by a Shift-JIS lead byte; anything
// else after it leaves it an ordinary character. The second byte of a
// double-byte character is never taken for a back quote.
std::string decode_escapes(std::string_view key);

// A group of keywords (is_group) or a set of groups. New items are appended.
// The index (count, word, group) is rebuilt by reindex after additions;
// removals rebuild it themselves, so it never holds a departed item.
class c_grepwords {
  public:
    explicit c_grepwords(bool is_group);
    c_grepwords(const c_grepwords&) = delete;
    c_grepwords& operator=(const c_grepwords&) = delete;
    ~c_grepwords();

    bool is_group() const { return is_group_; }

    // The group's name as the keyword editor shows it.
    std::string name;

    // On a set: a new empty group; on a group: null. Null also when out of memory.
    c_grepwords* new_group();
    // On a group: a new keyword (kind 3, no flags, no key); on a set: null.
    c_grepword* new_word();
    // Destroys the item: 0; -1 null argument; -2 wrong kind of list; -3 the
    // item is not held by this list.
    int remove_group(c_grepwords* group);
    int remove_word(c_grepword* word);

    // Rebuilds the index from the stored items: the item count (-2 out of
    // memory, the old index stays).
    std::int32_t reindex();
    std::int32_t count() const { return count_; }
    // The indexed item, or null (outside the index, or the wrong kind of list).
    c_grepwords* group(std::int32_t i) const;
    c_grepword* word(std::int32_t i) const;
    // Items stored, whatever the index says.
    std::int32_t stored_count() const;

    // The set that holds this group; null for a set, or once removed.
    c_grepwords* node() const { return node_; }

    // Appends a copy of every group and keyword of another set (name, key
    // text and all five settings), then reindexes this set and its new
    // groups: 0; -1 null or not a set; -2 this list is not a set; -3 a group,
    // -4 a keyword could not be made (what was copied so far stays).
    int append_copy(const c_grepwords* other);

  private:
    bool is_group_;
    c_grepwords* node_ = nullptr;
    std::vector<std::unique_ptr<c_grepwords>> groups_;
    std::vector<std::unique_ptr<c_grepword>> words_;
    std::vector<c_grepwords*> group_index_;
    std::vector<c_grepword*> word_index_;
    std::int32_t count_ = 0;
};
