// The table of equivalent forms, as constant data, and the direct index of
// unit codes built from it at compile time.
#include <array>
#include <cstdint>

#include "textcode/equivalence.h"

namespace equiv {
namespace {

// Forms of a group: 0 marks a missing form. A half-width form above 0xFF is a
// katakana with its voiced or semi-voiced mark (2 bytes).
struct t_row {
    std::uint16_t half;
    std::uint16_t half_upper;
    std::uint16_t full;
    std::uint16_t full_second;
};

constexpr t_row k_symbols[] = {
    {0x21, 0, 0x8149, 0},      // ! ！
    {0x22, 0, 0x8168, 0x8167}, // " ” “
    {0x23, 0, 0x8194, 0},      // # ＃
    {0x24, 0, 0x8190, 0},      // $ ＄
    {0x25, 0, 0x8193, 0},      // % ％
    {0x26, 0, 0x8195, 0},      // & ＆
    {0x27, 0, 0x8166, 0},      // ' ’
    {0x28, 0, 0x8169, 0},      // ( （
    {0x29, 0, 0x816A, 0},      // ) ）
    {0x2A, 0, 0x8196, 0},      // * ＊
    {0x2B, 0, 0x817B, 0},      // + ＋
    {0x2C, 0, 0x8143, 0},      // , ，
    {0x2D, 0, 0x817C, 0},      // - －
    {0x2E, 0, 0x8144, 0},      // . ．
    {0x2F, 0, 0x815E, 0},      // / ／
    {0x3A, 0, 0x8146, 0},      // : ：
    {0x3B, 0, 0x8147, 0},      // ; ；
    {0x3C, 0, 0x8183, 0},      // < ＜
    {0x3D, 0, 0x8181, 0},      // = ＝
    {0x3E, 0, 0x8184, 0},      // > ＞
    {0x3F, 0, 0x8148, 0},      // ? ？
    {0x40, 0, 0x8197, 0},      // @ ＠
    {0x5B, 0, 0x816D, 0},      // [ ［
    {0x5C, 0, 0x818F, 0},      // \ ￥
    {0x5D, 0, 0x816E, 0},      // ] ］
    {0x5E, 0, 0x814F, 0},      // ^ ＾
    {0x5F, 0, 0x8151, 0},      // _ ＿
    {0x60, 0, 0x8165, 0},      // ` ‘
    {0x7B, 0, 0x816F, 0},      // { ｛
    {0x7C, 0, 0x8162, 0},      // | ｜
    {0x7D, 0, 0x8170, 0},      // } ｝
    {0x7E, 0, 0x8150, 0},      // ~ ￣
};

constexpr t_row k_kana_symbols[] = {
    {0xA1, 0, 0x8142, 0}, // ｡ 。
    {0xA2, 0, 0x8175, 0}, // ｢ 「
    {0xA3, 0, 0x8176, 0}, // ｣ 」
    {0xA4, 0, 0x8141, 0}, // ､ 、
    {0xA5, 0, 0x8145, 0}, // ･ ・
    {0xB0, 0, 0x815B, 0}, // ｰ ー
};

// Full-width katakana ァ (0x8340) to ヴ (0x8394) in code order, 0x837F left
// out; the hiragana at the same position; the JIS X 0201 half-width form.
constexpr t_row k_kana[] = {
    {0xA7, 0, 0x8340, 0x829F},   // ァ ぁ ｧ
    {0xB1, 0, 0x8341, 0x82A0},   // ア あ ｱ
    {0xA8, 0, 0x8342, 0x82A1},   // ィ ぃ ｨ
    {0xB2, 0, 0x8343, 0x82A2},   // イ い ｲ
    {0xA9, 0, 0x8344, 0x82A3},   // ゥ ぅ ｩ
    {0xB3, 0, 0x8345, 0x82A4},   // ウ う ｳ
    {0xAA, 0, 0x8346, 0x82A5},   // ェ ぇ ｪ
    {0xB4, 0, 0x8347, 0x82A6},   // エ え ｴ
    {0xAB, 0, 0x8348, 0x82A7},   // ォ ぉ ｫ
    {0xB5, 0, 0x8349, 0x82A8},   // オ お ｵ
    {0xB6, 0, 0x834A, 0x82A9},   // カ か ｶ
    {0xB6DE, 0, 0x834B, 0x82AA}, // ガ が ｶﾞ
    {0xB7, 0, 0x834C, 0x82AB},   // キ き ｷ
    {0xB7DE, 0, 0x834D, 0x82AC}, // ギ ぎ ｷﾞ
    {0xB8, 0, 0x834E, 0x82AD},   // ク く ｸ
    {0xB8DE, 0, 0x834F, 0x82AE}, // グ ぐ ｸﾞ
    {0xB9, 0, 0x8350, 0x82AF},   // ケ け ｹ
    {0xB9DE, 0, 0x8351, 0x82B0}, // ゲ げ ｹﾞ
    {0xBA, 0, 0x8352, 0x82B1},   // コ こ ｺ
    {0xBADE, 0, 0x8353, 0x82B2}, // ゴ ご ｺﾞ
    {0xBB, 0, 0x8354, 0x82B3},   // サ さ ｻ
    {0xBBDE, 0, 0x8355, 0x82B4}, // ザ ざ ｻﾞ
    {0xBC, 0, 0x8356, 0x82B5},   // シ し ｼ
    {0xBCDE, 0, 0x8357, 0x82B6}, // ジ じ ｼﾞ
    {0xBD, 0, 0x8358, 0x82B7},   // ス す ｽ
    {0xBDDE, 0, 0x8359, 0x82B8}, // ズ ず ｽﾞ
    {0xBE, 0, 0x835A, 0x82B9},   // セ せ ｾ
    {0xBEDE, 0, 0x835B, 0x82BA}, // ゼ ぜ ｾﾞ
    {0xBF, 0, 0x835C, 0x82BB},   // ソ そ ｿ
    {0xBFDE, 0, 0x835D, 0x82BC}, // ゾ ぞ ｿﾞ
    {0xC0, 0, 0x835E, 0x82BD},   // タ た ﾀ
    {0xC0DE, 0, 0x835F, 0x82BE}, // ダ だ ﾀﾞ
    {0xC1, 0, 0x8360, 0x82BF},   // チ ち ﾁ
    {0xC1DE, 0, 0x8361, 0x82C0}, // ヂ ぢ ﾁﾞ
    {0xAF, 0, 0x8362, 0x82C1},   // ッ っ ｯ
    {0xC2, 0, 0x8363, 0x82C2},   // ツ つ ﾂ
    {0xC2DE, 0, 0x8364, 0x82C3}, // ヅ づ ﾂﾞ
    {0xC3, 0, 0x8365, 0x82C4},   // テ て ﾃ
    {0xC3DE, 0, 0x8366, 0x82C5}, // デ で ﾃﾞ
    {0xC4, 0, 0x8367, 0x82C6},   // ト と ﾄ
    {0xC4DE, 0, 0x8368, 0x82C7}, // ド ど ﾄﾞ
    {0xC5, 0, 0x8369, 0x82C8},   // ナ な ﾅ
    {0xC6, 0, 0x836A, 0x82C9},   // ニ に ﾆ
    {0xC7, 0, 0x836B, 0x82CA},   // ヌ ぬ ﾇ
    {0xC8, 0, 0x836C, 0x82CB},   // ネ ね ﾈ
    {0xC9, 0, 0x836D, 0x82CC},   // ノ の ﾉ
    {0xCA, 0, 0x836E, 0x82CD},   // ハ は ﾊ
    {0xCADE, 0, 0x836F, 0x82CE}, // バ ば ﾊﾞ
    {0xCADF, 0, 0x8370, 0x82CF}, // パ ぱ ﾊﾟ
    {0xCB, 0, 0x8371, 0x82D0},   // ヒ ひ ﾋ
    {0xCBDE, 0, 0x8372, 0x82D1}, // ビ び ﾋﾞ
    {0xCBDF, 0, 0x8373, 0x82D2}, // ピ ぴ ﾋﾟ
    {0xCC, 0, 0x8374, 0x82D3},   // フ ふ ﾌ
    {0xCCDE, 0, 0x8375, 0x82D4}, // ブ ぶ ﾌﾞ
    {0xCCDF, 0, 0x8376, 0x82D5}, // プ ぷ ﾌﾟ
    {0xCD, 0, 0x8377, 0x82D6},   // ヘ へ ﾍ
    {0xCDDE, 0, 0x8378, 0x82D7}, // ベ べ ﾍﾞ
    {0xCDDF, 0, 0x8379, 0x82D8}, // ペ ぺ ﾍﾟ
    {0xCE, 0, 0x837A, 0x82D9},   // ホ ほ ﾎ
    {0xCEDE, 0, 0x837B, 0x82DA}, // ボ ぼ ﾎﾞ
    {0xCEDF, 0, 0x837C, 0x82DB}, // ポ ぽ ﾎﾟ
    {0xCF, 0, 0x837D, 0x82DC},   // マ ま ﾏ
    {0xD0, 0, 0x837E, 0x82DD},   // ミ み ﾐ
    {0xD1, 0, 0x8380, 0x82DE},   // ム む ﾑ
    {0xD2, 0, 0x8381, 0x82DF},   // メ め ﾒ
    {0xD3, 0, 0x8382, 0x82E0},   // モ も ﾓ
    {0xAC, 0, 0x8383, 0x82E1},   // ャ ゃ ｬ
    {0xD4, 0, 0x8384, 0x82E2},   // ヤ や ﾔ
    {0xAD, 0, 0x8385, 0x82E3},   // ュ ゅ ｭ
    {0xD5, 0, 0x8386, 0x82E4},   // ユ ゆ ﾕ
    {0xAE, 0, 0x8387, 0x82E5},   // ョ ょ ｮ
    {0xD6, 0, 0x8388, 0x82E6},   // ヨ よ ﾖ
    {0xD7, 0, 0x8389, 0x82E7},   // ラ ら ﾗ
    {0xD8, 0, 0x838A, 0x82E8},   // リ り ﾘ
    {0xD9, 0, 0x838B, 0x82E9},   // ル る ﾙ
    {0xDA, 0, 0x838C, 0x82EA},   // レ れ ﾚ
    {0xDB, 0, 0x838D, 0x82EB},   // ロ ろ ﾛ
    {0, 0, 0x838E, 0x82EC},      // ヮ ゎ -
    {0xDC, 0, 0x838F, 0x82ED},   // ワ わ ﾜ
    {0, 0, 0x8390, 0x82EE},      // ヰ ゐ -
    {0, 0, 0x8391, 0x82EF},      // ヱ ゑ -
    {0xA6, 0, 0x8392, 0x82F0},   // ヲ を ｦ
    {0xDD, 0, 0x8393, 0x82F1},   // ン ん ﾝ
    {0xB3DE, 0, 0x8394, 0},      // ヴ - ｳﾞ
};

constexpr std::int32_t form_length(std::uint16_t code) {
    return code == 0 ? 0 : unit_code_length(code);
}

constexpr t_group make_group(e_category category, const t_row& r) {
    t_group g{};
    g.category = category;
    const std::uint16_t forms[4] = {r.half, r.half_upper, r.full, r.full_second};
    for (int v = 0; v < 4; ++v) {
        g.code[v] = forms[v];
        g.length[v] = static_cast<std::uint8_t>(form_length(forms[v]));
    }
    return g;
}

constexpr std::array<t_group, k_group_count> build_groups() {
    std::array<t_group, k_group_count> groups{};
    int n = 0;
    for (const t_row& r : k_symbols)
        groups[n++] = make_group(cat_symbol, r);
    for (const t_row& r : k_kana_symbols)
        groups[n++] = make_group(cat_kana_symbol, r);
    for (int d = 0; d < 10; ++d)
        groups[n++] = make_group(cat_digit, {static_cast<std::uint16_t>(0x30 + d), 0,
                                             static_cast<std::uint16_t>(0x824F + d), 0});
    for (int l = 0; l < 26; ++l)
        groups[n++] = make_group(cat_letter, {static_cast<std::uint16_t>(0x61 + l),
                                              static_cast<std::uint16_t>(0x41 + l),
                                              static_cast<std::uint16_t>(0x8281 + l),
                                              static_cast<std::uint16_t>(0x8260 + l)});
    for (const t_row& r : k_kana)
        groups[n++] = make_group(cat_kana, r);
    groups[n++] = make_group(cat_space, {0x20, 0, 0x8140, 0});
    return groups;
}

constexpr std::array<t_group, k_group_count> k_groups = build_groups();

constexpr std::array<std::uint16_t, 65536> build_index() {
    std::array<std::uint16_t, 65536> index{};
    for (int g = 0; g < k_group_count; ++g)
        for (int v = 0; v < 4; ++v)
            if (k_groups[g].length[v] != 0)
                index[k_groups[g].code[v]] = static_cast<std::uint16_t>((g + 1) * 4 + v);
    return index;
}

// Every group counted into its category, and no code in two places.
constexpr bool table_is_sound() {
    int per_category[k_category_count] = {};
    int forms = 0;
    for (const t_group& g : k_groups) {
        ++per_category[g.category];
        for (int v = 0; v < 4; ++v)
            forms += g.length[v] != 0;
    }
    const std::array<std::uint16_t, 65536> index = build_index();
    int indexed = 0;
    for (std::uint16_t e : index)
        indexed += e != 0;
    return per_category[cat_symbol] == 32 && per_category[cat_kana_symbol] == 6 &&
           per_category[cat_digit] == 10 && per_category[cat_letter] == 26 &&
           per_category[cat_kana] == 84 && per_category[cat_space] == 1 && indexed == forms;
}
static_assert(std::size(k_kana) == 84);
static_assert(table_is_sound());

} // namespace

constinit const std::array<t_group, k_group_count> g_groups = k_groups;
constinit const std::array<std::uint16_t, 65536> g_index = build_index();

} // namespace equiv
