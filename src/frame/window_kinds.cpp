/*
 * Maps a window kind number to its display name. The name is held as UTF-8 and converted to system
 * text (Shift-JIS) before it is returned.
 */
#include "frame/window_kinds.h"

#include "platform/cp932.h"

std::string kind_name(int kind) {
    const char* utf8 = "";
    switch (kind) {
    case k_kind_explorer:
        utf8 = "トルヴェイン・エクスプローラ";
        break;
    case k_kind_file_search:
        utf8 = "ファイル／フォルダ検索";
        break;
    case k_kind_file_list:
        utf8 = "ファイル一覧";
        break;
    case k_kind_file_compare:
        utf8 = "ファイル比較";
        break;
    case k_kind_compare_results:
        utf8 = "ファイル比較・結果";
        break;
    case k_kind_word_search:
        utf8 = "文字列検索";
        break;
    case k_kind_word_results:
        utf8 = "文字列検索・結果";
        break;
    case k_kind_sendto:
        utf8 = "アプリケーションの登録";
        break;
    case k_kind_editor:
        utf8 = "簡易テキスト加工";
        break;
    // Reserved numbers below k_kind_count convert an empty literal. Numbers of 23 or more give
    // "Other". For example, kind 5 gives the empty name and kind 30 gives "Other".
    default:
        utf8 = kind >= k_kind_count ? "Other" : "";
        break;
    }
    return platform::utf8_to_sjis(utf8);
}
