// The three comparisons on loaded files: texts, pictures, raw bytes.
#include "filecmp/filecmp_compare.h"

#include "filecmp_fixtures.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace filecmp_test;
using testsupport::temp_dir;

// Loads the built-in separator set numbered defaults and builds the table the text loader cuts
// units with. In these tests 0 gives units that follow line ends and 2 gives units that do not, as
// the words test shows.
t_unit_separators separators_for(int defaults) {
    c_partmoji set;
    EXPECT_EQ(set.load_defaults(defaults), 0);
    t_unit_separators table;
    table.build(set);
    return table;
}

// ---- texts -----------------------------------------------------------------

class text_compare : public testing::Test {
  protected:
    // Loads two texts cut at the separators of the defaults mode.
    void load(const std::string& a, const std::string& b, int defaults = 0) {
        // The temporary folder is also the loader's working folder; text_forms checks that nothing
        // is left there after a load.
        const auto seps = separators_for(defaults);
        ASSERT_EQ(fa_.load_text(td_.write("a.txt", a).c_str(), seps, td_.path()), 0);
        ASSERT_EQ(fb_.load_text(td_.write("b.txt", b).c_str(), seps, td_.path()), 0);
    }
    // Passes an empty environment, so no cancel flag is watched. out_ is overwritten on each call,
    // which lets a test change rules_ and compare again.
    int compare() { return filecmp_compare_text(fa_, fb_, rules_, {}, out_); }

    temp_dir td_;
    c_filecmp_file fa_, fb_;
    t_text_rules rules_;
    c_filecmp_result out_;
};

TEST_F(text_compare, identical_texts_are_similar_and_stop_once_enough_units_are_found) {
    const std::string text = numbered_lines(100);
    load(text, text);
    // The search stops at the hit that reaches the needed count, so matched and examined both end
    // at 90 although all 100 units would match.
    rules_.sample = 0; // all 100 units examinable; 90 are needed
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    EXPECT_EQ(out_.percent, 100);
    EXPECT_EQ(out_.matched, 90);
    EXPECT_EQ(out_.examined, 90);
    ASSERT_EQ(out_.pairs().size(), 90u);
    // A matched pair names the same bytes on both sides.
    for (const auto& m : out_.pairs()) {
        const auto& u = fa_.words().sorted(m.source);
        const auto& v = fb_.words().sorted(m.target);
        EXPECT_EQ(std::string(fa_.text() + u.offset, u.length),
                  std::string(fb_.text() + v.offset, v.length));
    }
}

TEST_F(text_compare, one_extra_line_leaves_a_copy_similar) {
    load(numbered_lines(200), numbered_lines(100) + "an extra line that is not in the source\r\n" +
                                  numbered_lines(100, 100));
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    EXPECT_EQ(out_.percent, 100);
}

TEST_F(text_compare, too_many_misses_stop_as_not_similar) {
    load(numbered_lines(100), numbered_lines(100, 500));
    rules_.sample = 0;
    rules_.size_ratio = 0;
    ASSERT_EQ(compare(), 0);
    EXPECT_FALSE(out_.similar);
    EXPECT_EQ(out_.percent, 0);
    // 10 misses are allowed; the 11th ends it.
    EXPECT_EQ(out_.examined, 11);
}

TEST_F(text_compare, sizes_that_agree_below_the_ratio_end_the_comparison) {
    // 100 and 140 bytes agree to 71.
    const std::string a = std::string(98, 'x') + "\r\n";
    load(a, a + std::string(38, 'x') + "\r\n");
    // At the default ratio the sizes end it before any unit is examined. At 71 the single unit of
    // a is looked for and found as b's first line.
    ASSERT_EQ(compare(), 0);
    EXPECT_FALSE(out_.similar);
    EXPECT_EQ(out_.examined, 0);
    rules_.size_ratio = 71;
    ASSERT_EQ(compare(), 0);
    EXPECT_EQ(out_.examined, 1);
}

TEST_F(text_compare, only_the_longest_units_of_the_sample_are_looked_for) {
    // 40 distinct lines; 5 % keeps positions 38 and 39 (the two longest).
    const std::string a = numbered_lines(40);
    std::string longest;
    {
        // A separate load of the same text tells which lines sit at sorted positions 38 and 39, so
        // the target can be made of exactly those.
        c_filecmp_file probe;
        ASSERT_EQ(probe.load_text(td_.write("p.txt", a).c_str(), separators_for(0), td_.path()), 0);
        for (int i = 38; i < 40; ++i) {
            const auto& u = probe.words().sorted(i);
            longest += std::string(probe.text() + u.offset, u.length) + "\r\n";
        }
    }
    load(a, longest);
    // The target is far smaller than the source, so the size check is turned off.
    rules_.size_ratio = 0;
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    EXPECT_EQ(out_.examined, 1); // of 2 examinable, 1 is needed
    // With the whole source examinable, 36 of 40 units (90 %) would be needed, and the target
    // holds only 2.
    rules_.sample = 0;
    ASSERT_EQ(compare(), 0);
    EXPECT_FALSE(out_.similar);
}

TEST_F(text_compare, identical_short_texts_are_similar_with_the_default_sample) {
    load("one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree\r\n");
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    // 5 % of 3 units is below one, yet one unit is still examined and found.
    EXPECT_EQ(out_.examined, 1);
}

TEST_F(text_compare, words_mode_finds_the_same_words_broken_into_other_lines) {
    std::string a, b;
    // Each word carries its own number. a breaks lines after every fifth word and b after every
    // seventh, so their lines differ but their words do not.
    for (int i = 0; i < 300; ++i) {
        const std::string word = "word" + std::to_string(i * 37);
        a += word + (i % 5 == 4 ? "\r\n" : " ");
        b += word + (i % 7 == 6 ? "\r\n" : " ");
    }
    a += "\r\n";
    b += "\r\n";
    load(a, b, 2);
    rules_.sample = 0;
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    // rules_ keeps sample 0 from the first run; only the cut changes, and line units no longer
    // match.
    load(a, b, 0);
    ASSERT_EQ(compare(), 0);
    EXPECT_FALSE(out_.similar);
}

struct fold_case {
    const char* name;
    std::string a, b;
    bool ignore_case, ignore_width;
    bool equal;
};

class text_folding : public text_compare, public testing::WithParamInterface<fold_case> {};

// Each text is one unit, so examined is 1 and that unit alone decides. The pairs have equal byte
// lengths, and the cases show that each flag folds only its own kind of difference: a pair that
// differs in both case and width needs both flags.
TEST_P(text_folding, units_of_one_byte_length_compare_by_equivalence) {
    const fold_case& c = GetParam();
    load(c.a + "\r\n", c.b + "\r\n");
    rules_.ignore_case = c.ignore_case;
    rules_.ignore_width = c.ignore_width;
    ASSERT_EQ(compare(), 0);
    EXPECT_EQ(out_.similar, c.equal);
    EXPECT_EQ(out_.examined, 1);
}

// Ａ is \x82\x60, ａ \x82\x81, ｘ \x82\x98.
INSTANTIATE_TEST_SUITE_P(
    all, text_folding,
    testing::Values(
        fold_case{"case_kept", "ABC", "abc", false, false, false},
        fold_case{"case_ignored", "ABC", "abc", true, false, true},
        fold_case{"width_kept", "\x82\x60xB", "A\x82\x98\x42", false, false, false},
        fold_case{"width_ignored", "\x82\x60xB", "A\x82\x98\x42", false, true, true},
        fold_case{"case_does_not_fold_width", "\x82\x60xB", "A\x82\x98\x42", true, false, false},
        fold_case{"full_width_case", "\x82\x60", "\x82\x81", true, false, true},
        fold_case{"width_does_not_fold_case", "\x82\x60", "\x82\x81", false, true, false},
        fold_case{"both_needed", "\x82\x60x", "a\x82\x98", true, true, true},
        fold_case{"both_needed_one_given", "\x82\x60x", "a\x82\x98", false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(text_compare, a_raised_cancel_flag_decides_nothing) {
    const std::string text = numbered_lines(50);
    load(text, text);
    // The flag is raised before the call, so the comparison returns k_compare_cancelled and leaves
    // similar false.
    std::atomic<std::uint8_t> cancel{1};
    t_compare_env env;
    env.cancel = &cancel;
    EXPECT_EQ(filecmp_compare_text(fa_, fb_, rules_, env, out_), k_compare_cancelled);
    EXPECT_FALSE(out_.similar);
}

TEST(text_load, empty_and_missing_files_fail_their_load) {
    temp_dir td;
    c_filecmp_file f;
    const auto seps = separators_for(0);
    EXPECT_EQ(f.load_text(td.write("e.txt", "").c_str(), seps, td.path()), k_load_empty);
    EXPECT_EQ(f.load_text(td.file("none.txt").c_str(), seps, td.path()), k_load_missing);
    // A folder gets the same code as a missing file. After three failed loads the object is not
    // loaded.
    EXPECT_EQ(f.load_text(td.path().c_str(), seps, td.path()), k_load_missing);
    EXPECT_FALSE(f.loaded());
}

struct text_case {
    const char* name;
    std::string file;
    std::string loaded;
};

class text_forms : public testing::TestWithParam<text_case> {};

// Whatever its code and line ends, a text is loaded as Shift-JIS with CR LF,
// and no temporary copy stays behind.
TEST_P(text_forms, load_as_shift_jis_with_crlf) {
    // Each case loads in its own temporary folder, so counting regular files there afterwards
    // shows that only the input file remains.
    const text_case& c = GetParam();
    temp_dir td;
    const std::string path = td.write("in.txt", c.file);
    c_filecmp_file f;
    ASSERT_EQ(f.load_text(path.c_str(), separators_for(0), td.path()), 0);
    // text_size leaves out a NUL written just after the text. disk_size is the size of the file on
    // disk, not of the converted text.
    EXPECT_EQ(std::string(f.text(), static_cast<std::size_t>(f.text_size())), c.loaded);
    EXPECT_EQ(f.text()[f.text_size()], '\0');
    EXPECT_EQ(f.disk_size(), static_cast<std::int64_t>(c.file.size()));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(td.path()))
        files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1);
}

// A missing last line end is added, lone LF and CR become CR LF, and CR CR LF counts as one line
// end. The EUC and JIS inputs are expected back in their converted bytes.
INSTANTIATE_TEST_SUITE_P(
    all, text_forms,
    testing::Values(text_case{"sjis_crlf", "\x93\xFA\x96\x7B\r\nab\r\n",
                              "\x93\xFA\x96\x7B\r\nab\r\n"},
                    text_case{"no_last_line_end", "ab\r\n\x93\xFA", "ab\r\n\x93\xFA\r\n"},
                    text_case{"lf", "ab\ncd\n", "ab\r\ncd\r\n"},
                    text_case{"cr", "ab\rcd\r", "ab\r\ncd\r\n"},
                    text_case{"cr_cr_lf_is_one_line_end", "a\r\r\nb\r\n", "a\r\nb\r\n"},
                    text_case{"euc", "\xC6\xFC\xCB\xDC\xB8\xEC\n", "\x93\xFA\x96\x7B\x8C\xEA\r\n"},
                    text_case{"jis", "\x1B$B0!\x1B(B\r\n", "\x88\x9F\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pictures --------------------------------------------------------------

class image_compare : public testing::Test {
  protected:
    void load(const platform::image& a, const platform::image& b) {
        save_bmp(td_.file("a.bmp"), a);
        save_bmp(td_.file("b.bmp"), b);
        ASSERT_EQ(fa_.load_image(td_.file("a.bmp").c_str()), 0);
        ASSERT_EQ(fb_.load_image(td_.file("b.bmp").c_str()), 0);
    }
    int compare() { return filecmp_compare_image(fa_, fb_, rules_, {}, out_); }

    temp_dir td_;
    c_filecmp_file fa_, fb_;
    t_image_rules rules_;
    c_filecmp_result out_;
};

// 210 is 70 % of the 300 cells, the share that leaves 90 allowed misses in the failing test below.
// Identical pictures reach it without a single miss.
TEST_F(image_compare, the_same_picture_stops_after_the_needed_cells) {
    const auto g = gradient(40, 30);
    load(g, g);
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    EXPECT_EQ(out_.percent, 100);
    // Steps of 2 and 2 pixels: 20 x 15 cells, 210 needed.
    EXPECT_EQ(out_.matched, 210);
    EXPECT_EQ(out_.examined, 210);
}

TEST_F(image_compare, half_size_is_compared_by_block_averages) {
    // A checkerboard of black and white pixels, and its half-size grey: only
    // averages over 2 x 2 blocks see them alike.
    const auto board = picture(40, 30, [](int x, int y) {
        return (x + y) % 2 ? platform::make_argb(255, 255, 255) : platform::make_argb(0, 0, 0);
    });
    // Each 2 x 2 block holds two black and two white pixels, so shrink gives (0 + 0 + 255 + 255) /
    // 4 = 127 everywhere, while any single pixel of the board is far from it.
    load(board, shrink(board, 2));
    rules_.step_x = rules_.step_y = 0; // every cell of the 20 x 15 grid
    rules_.threshold = 99;
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    EXPECT_EQ(out_.examined, 297); // stops at 99 % of 300 cells
    // rules_ still holds steps of 0 and a threshold of 99.
    load(gradient(40, 30), shrink(gradient(40, 30), 2));
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
}

TEST_F(image_compare, four_to_three_and_sixteen_to_nine_agree_to_75) {
    // 40 / 30 and 48 / 27 are 1.33 and 1.78, and their ratio is 0.75. The default of 75 lets the
    // pair be compared; 76 ends it before any cell, with percent 0.
    load(gradient(40, 30), gradient(48, 27));
    ASSERT_EQ(compare(), 0);
    EXPECT_GT(out_.examined, 0); // compared
    rules_.aspect_ratio = 76;
    ASSERT_EQ(compare(), 0);
    EXPECT_EQ(out_.examined, 0);
    EXPECT_FALSE(out_.similar);
    EXPECT_EQ(out_.percent, 0);
}

TEST_F(image_compare, each_limit_applies_to_its_own_channel) {
    auto solid = [](unsigned r, unsigned g, unsigned b) {
        return picture(10, 10, [=](int, int) { return platform::make_argb(r, g, b); });
    };
    // 25 * 100 / 255 = 9.8 is below 10; 26 gives 10.2.
    load(solid(100, 100, 100), solid(125, 100, 100));
    // Only the red channel differs, so red_limit alone decides the first three comparisons.
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    load(solid(100, 100, 100), solid(126, 100, 100));
    ASSERT_EQ(compare(), 0);
    EXPECT_FALSE(out_.similar);
    rules_.red_limit = 11;
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    load(solid(100, 100, 100), solid(100, 100, 74));
    ASSERT_EQ(compare(), 0);
    EXPECT_FALSE(out_.similar); // blue keeps its own limit of 10
    rules_.blue_limit = 11;
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
}

TEST_F(image_compare, a_different_picture_fails_early) {
    const auto g = gradient(40, 30);
    // Inverting every channel of the gradient puts each cell far beyond the limits, so each
    // examined cell is a miss.
    load(g, picture(40, 30, [&](int x, int y) {
             const auto p = g.pixel(x, y);
             return platform::make_argb(255 - platform::pixel_red(p),
                                        255 - platform::pixel_green(p),
                                        255 - platform::pixel_blue(p));
         }));
    ASSERT_EQ(compare(), 0);
    EXPECT_FALSE(out_.similar);
    EXPECT_EQ(out_.percent, 0);
    EXPECT_EQ(out_.examined, 91); // 300 cells, 90 misses allowed
}

TEST_F(image_compare, one_pixel_pictures) {
    const auto red = picture(1, 1, [](int, int) { return platform::make_argb(200, 0, 0); });
    load(red, red);
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    // A 1 x 1 picture and a 100 x 100 one of the same colour share the aspect ratio 1. The one
    // pixel yields a single cell, so one cell is examined.
    load(red, picture(100, 100, [](int, int) { return platform::make_argb(200, 0, 0); }));
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
    EXPECT_EQ(out_.examined, 1);
    load(red, picture(1, 1, [](int, int) { return platform::make_argb(0, 0, 200); }));
    ASSERT_EQ(compare(), 0);
    EXPECT_FALSE(out_.similar);
}

TEST_F(image_compare, a_jpeg_of_the_picture_is_similar_to_its_bitmap) {
    const auto g = gradient(64, 48);
    save_bmp(td_.file("a.bmp"), g);
    // The upper-case .JPG extension is accepted, and the half-size JPEG is still similar to the
    // full bitmap.
    save_jpeg(td_.file("b.JPG"), shrink(g, 2));
    ASSERT_EQ(fa_.load_image(td_.file("a.bmp").c_str()), 0);
    ASSERT_EQ(fb_.load_image(td_.file("b.JPG").c_str()), 0);
    ASSERT_EQ(compare(), 0);
    EXPECT_TRUE(out_.similar);
}

struct bad_picture {
    const char* name;
    std::string file;
    std::string bytes; // empty: made from a valid picture by cut
    int cut;           // bytes kept of a valid file (-1 all)
    bool jpeg;
    int code;
};

class image_load : public testing::TestWithParam<bad_picture> {};

TEST_P(image_load, bad_files_fail_with_a_code) {
    const bad_picture& c = GetParam();
    temp_dir td;
    std::string bytes = c.bytes;
    // Cases with their own bytes, and the empty case whose cut is 0, are written as given. The
    // rest start from a valid 32 x 24 BMP or JPEG and keep cut bytes; -1 keeps the whole file.
    if (bytes.empty() && c.cut != 0) {
        const auto g = gradient(32, 24);
        std::vector<std::uint8_t> v;
        if (c.jpeg) {
            v = jpeg_bytes(g);
        } else {
            ASSERT_EQ(platform::encode_bmp(g, v), 0);
        }
        bytes.assign(v.begin(), v.end());
        if (c.cut >= 0) bytes.resize(static_cast<std::size_t>(c.cut));
    }
    const std::string path = td.write(c.file, bytes);
    c_filecmp_file f;
    EXPECT_EQ(f.load_image(path.c_str()), c.code);
    EXPECT_FALSE(f.loaded());
}

// a.png holds a valid BMP, and a file named just bmp has no extension, so both fail on the name
// alone before their bytes matter.
INSTANTIATE_TEST_SUITE_P(
    all, image_load,
    testing::Values(
        bad_picture{"unknown_extension", "a.png", "", -1, false, k_load_unknown_type},
        bad_picture{"no_extension", "bmp", "", -1, false, k_load_unknown_type},
        bad_picture{"empty_bmp", "e.bmp", "", 0, false, k_load_empty},
        bad_picture{"truncated_bmp", "t.bmp", "", 100, false, k_load_bad_picture},
        bad_picture{"text_as_bmp", "x.bmp", "not a picture", 0, false, k_load_bad_picture},
        bad_picture{"truncated_jpeg", "t.jpeg", "", 300, true, k_load_bad_picture},
        bad_picture{"header_only_jpeg", "h.jpg", "\xFF\xD8\xFF", 0, true, k_load_bad_picture}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- raw bytes -------------------------------------------------------------

struct raw_case {
    const char* name;
    std::size_t size_a;
    std::size_t size_b;
    long flip; // byte of b changed (-1 none; counted from the end when below -1)
    bool identical;
};

class binary_compare : public testing::TestWithParam<raw_case> {};

// Each byte is the top 8 bits of a 32-bit linear congruential state seeded with 12345. Unsigned
// overflow wraps, so a given n always yields the same bytes and a shorter pattern is a prefix of a
// longer one.
std::string pattern(std::size_t n) {
    std::string s(n, '\0');
    std::uint32_t v = 12345;
    for (auto& c : s) {
        v = v * 1103515245u + 12345u;
        c = static_cast<char>(v >> 24);
    }
    return s;
}

TEST_P(binary_compare, agrees_with_cmp) {
    const raw_case& c = GetParam();
    temp_dir td;
    // a and b are cut from one pattern, so where no byte is flipped the shorter file is a prefix
    // of the longer.
    const std::string base = pattern(std::max(c.size_a, c.size_b));
    std::string b = base.substr(0, c.size_b);
    // A flip of 0 or more toggles the low bit at that index. Values below -1 count from the end,
    // -2 being the last byte, and toggle the high bit.
    if (c.flip >= 0) b[static_cast<std::size_t>(c.flip)] ^= 0x01;
    if (c.flip < -1) b[b.size() - static_cast<std::size_t>(-c.flip - 1)] ^= 0x80;
    const std::string pa = td.write("a.bin", base.substr(0, c.size_a));
    const std::string pb = td.write("b.bin", b);

    c_filecmp_file fa, fb;
    ASSERT_EQ(fa.load_raw(pa.c_str()), 0);
    ASSERT_EQ(fb.load_raw(pb.c_str()), 0);
    std::vector<char> scratch;
    c_filecmp_result out;
    ASSERT_EQ(filecmp_compare_binary(fa, fb, scratch, {}, out), 0);
    EXPECT_EQ(out.similar, c.identical);
    // cmp -s exits with 0 only for identical files, giving an outside check on the same answer.
    const bool cmp_same = std::system(("cmp -s '" + pa + "' '" + pb + "'").c_str()) == 0;
    EXPECT_EQ(out.similar, cmp_same);
    if (out.similar) {
        // For a match, matched and examined equal the byte count of the source, which is 0 for
        // both_empty.
        EXPECT_EQ(out.matched, static_cast<std::int32_t>(c.size_a));
        EXPECT_EQ(out.examined, static_cast<std::int32_t>(c.size_a));
        EXPECT_EQ(out.percent, 100);
    }
    // The source is read again from its start for the next target.
    ASSERT_EQ(filecmp_compare_binary(fa, fb, scratch, {}, out), 0);
    EXPECT_EQ(out.similar, c.identical);
}

// 3 * 1048576 + 17 bytes: the 17 extra bytes keep the size off any power of two.
constexpr std::size_t k_big = 3 * 1024 * 1024 + 17; // several read blocks

INSTANTIATE_TEST_SUITE_P(
    all, binary_compare,
    testing::Values(raw_case{"identical", 1000, 1000, -1, true},
                    raw_case{"identical_over_many_blocks", k_big, k_big, -1, true},
                    raw_case{"first_byte", k_big, k_big, 0, false},
                    raw_case{"middle_byte", k_big, k_big, static_cast<long>(k_big / 2), false},
                    raw_case{"last_byte", k_big, k_big, -2, false},
                    raw_case{"byte_at_a_block_edge", k_big, k_big, 32 * 1024, false},
                    raw_case{"prefix", 4096, 4097, -1, false},
                    raw_case{"longer_source", k_big, 70000, -1, false},
                    raw_case{"one_byte", 1, 1, -1, true}, raw_case{"both_empty", 0, 0, -1, true},
                    raw_case{"one_empty", 0, 10, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(binary_load, missing_folder_and_device_fail) {
    temp_dir td;
    c_filecmp_file f;
    EXPECT_EQ(f.load_raw(td.file("none").c_str()), k_load_missing);
    EXPECT_EQ(f.load_raw(td.path().c_str()), k_load_missing);
    // A device exists but is not a regular file; it gets its own code, apart from missing files
    // and folders.
    EXPECT_EQ(f.load_raw("/dev/null"), k_load_open_failed);
}

TEST(binary_compare_cancel, a_raised_flag_stops_before_reading) {
    temp_dir td;
    const std::string p = td.write("a", pattern(5000));
    c_filecmp_file fa, fb;
    ASSERT_EQ(fa.load_raw(p.c_str()), 0);
    ASSERT_EQ(fb.load_raw(p.c_str()), 0);
    std::atomic<std::uint8_t> cancel{1};
    t_compare_env env;
    env.cancel = &cancel;
    std::vector<char> scratch;
    c_filecmp_result out;
    // Both files load, but the flag is already up at the call, so no byte is compared.
    EXPECT_EQ(filecmp_compare_binary(fa, fb, scratch, env, out), k_compare_cancelled);
    EXPECT_FALSE(out.similar);
}

} // namespace
