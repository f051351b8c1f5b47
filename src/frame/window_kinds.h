// Window kinds: the number a tool window is registered under, and its name.
#pragma once

#include <string>

inline constexpr int k_kind_explorer = 0;
inline constexpr int k_kind_file_search = 1;
inline constexpr int k_kind_file_list = 2;
inline constexpr int k_kind_file_compare = 8;
inline constexpr int k_kind_compare_results = 9;
inline constexpr int k_kind_word_search = 10;
inline constexpr int k_kind_word_results = 11;
inline constexpr int k_kind_sendto = 15;
inline constexpr int k_kind_editor = 18;
inline constexpr int k_kind_count = 23; // kinds 0 to 22 have counters

// The kind's name as system text ("Other" above 22; reserved kinds have none).
std::string kind_name(int kind);
