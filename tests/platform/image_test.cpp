/*
 * Tests platform::image and the BMP and JPEG readers and writers built on it. Inputs are made from
 * scratch: bmp_bytes lays out each BMP field exactly as given, picture_fields fills those fields
 * with a picture whose every pixel is predictable, and compress drives libjpeg's compressor into
 * memory. Decoded BMP pixels must match exactly, and decoded JPEG pixels must match within a
 * tolerance. Truncated, byte-flipped and edited copies must return a code in the k_image_* failure
 * range and leave the image empty. File tests go through Shift-JIS paths from from_native, and
 * load_image must pick its decoder from the name's extension alone.
 */
#include "platform/fs.h"
#include "platform/image.h"
#include "platform/native_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <jpeglib.h>

using platform::image;
using platform::make_argb;
using testsupport::temp_dir;
using bytes = std::vector<std::uint8_t>;

namespace {

// ---- fixtures --------------------------------------------------------------

std::vector<std::uint8_t> hex(std::string_view text) {
    // Reads digits and upper-case A–F only. Everything else, including spaces and lower-case
    // letters, is skipped. Nibbles pair high first, so "4D 0" gives {0x4D}, and a trailing odd
    // nibble is dropped.
    bytes out;
    int nibble = -1;
    for (char c : text) {
        // A lower-case hex letter maps to -1 and is silently ignored, so fixtures must use upper
        // case.
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (v < 0) continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(nibble << 4 | v));
            nibble = -1;
        }
    }
    return out;
}

// Appends the low n bytes of v, least significant first. For example, put(b, 0x1234, 2) appends 34
// 12.
void put(bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Every field of a BMP file, written as given (no checks), so that tests can
// build both good files and every kind of bad one.
struct bmp_fields {
    char magic[2] = {'B', 'M'};
    // A value of 12 selects the short layout in bmp_bytes. Any other value writes the 40-byte
    // layout and pads it as far as header_size allows.
    std::uint32_t header_size = 40;
    std::int32_t width = 2;
    std::int32_t height = 2; // negative: rows top to bottom
    std::uint32_t planes = 1;
    std::uint32_t bpp = 24;
    std::uint32_t compression = 0;
    // Written unchanged into the header, so it can claim more colours than the palette actually
    // holds.
    std::uint32_t colours_used = 0;
    std::vector<std::uint32_t> masks; // in the header from 52 bytes on, else after it
    bytes palette;
    bytes pixels;
    std::int64_t pixel_offset = -1; // -1: right after the palette
};

// Writes the headers, then the palette, then the pixels, and finally patches the file size and
// pixel offset in place. Nothing is validated, so inconsistent fields produce inconsistent files.
bytes bmp_bytes(const bmp_fields& f) {
    bytes b;
    b.push_back(static_cast<std::uint8_t>(f.magic[0]));
    b.push_back(static_cast<std::uint8_t>(f.magic[1]));
    put(b, 0, 4); // file size, patched below
    put(b, 0, 4);
    put(b, 0, 4); // pixel offset, patched below
    put(b, f.header_size, 4);
    // The 12-byte layout stores width, height, planes and bpp as 16-bit fields and has no
    // compression field.
    if (f.header_size == 12) {
        put(b, static_cast<std::uint32_t>(f.width), 2);
        put(b, static_cast<std::uint32_t>(f.height), 2);
        put(b, f.planes, 2);
        put(b, f.bpp, 2);
    } else {
        put(b, static_cast<std::uint32_t>(f.width), 4);
        put(b, static_cast<std::uint32_t>(f.height), 4);
        put(b, f.planes, 2);
        put(b, f.bpp, 2);
        put(b, f.compression, 4);
        // The image-size field is always the actual pixel byte count.
        put(b, static_cast<std::uint32_t>(f.pixels.size()), 4);
        put(b, 0, 4);
        put(b, 0, 4);
        put(b, f.colours_used, 4);
        put(b, 0, 4);
        // Only masks whose slot lies inside header_size are written. A header of 56 holds four
        // masks at offsets 40–52, a header of 52 holds three, and 124 holds four.
        if (f.header_size > 40) {
            for (std::size_t i = 0; i < 4 && 40 + 4 * i < f.header_size; ++i)
                put(b, i < f.masks.size() ? f.masks[i] : 0, 4);
        }
        // Zeros fill the header out to header_size, capped at 124, so a huge declared size stays a
        // small file. A declared size under 40 still gets all 40 bytes written.
        while (b.size() < 14 + std::min<std::size_t>(f.header_size, 124))
            b.push_back(0);
        // With a 40-byte header, masks go straight after it, before any palette.
        if (f.header_size == 40)
            for (auto m : f.masks)
                put(b, m, 4);
    }
    b.insert(b.end(), f.palette.begin(), f.palette.end());
    // The default offset is the byte right after the palette. An explicit pixel_offset may point
    // anywhere, including inside the headers or past the end.
    std::uint32_t offset = f.pixel_offset < 0 ? static_cast<std::uint32_t>(b.size())
                                              : static_cast<std::uint32_t>(f.pixel_offset);
    b.insert(b.end(), f.pixels.begin(), f.pixels.end());
    // Patches bytes 2–5 with the total length and bytes 10–13 with the pixel offset, both
    // little-endian.
    for (int i = 0; i < 4; ++i) {
        b[2 + i] = static_cast<std::uint8_t>(b.size() >> (8 * i));
        b[10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
    }
    return b;
}

// A distinct colour for every pixel of the small test pictures.
std::uint32_t colour_at(int x, int y) {
    // For the widths and heights used here (x ≤ 4, y ≤ 2), every channel stays within 0–255. For
    // example, (1, 2) gives red 50, green 120 and blue 180.
    return make_argb(10 + 40 * x, 20 + 50 * y, 250 - 30 * x - 20 * y);
}
// 8-bit pictures: index of a pixel and the colour of a palette entry.
int index_at(int x, int y) {
    // Stays in 0–255, and neighbouring pixels get different indices.
    return (x * 7 + y * 13 + 1) % 256;
}
std::uint32_t palette_colour(int i) {
    return make_argb(i, 255 - i, (i * 3) % 256);
}

// A picture of the given format whose pixel (x, y) is colour_at or the
// palette colour of index_at. Row padding is filled with 0xEE and the spare
// byte of 32-bit pixels with 0x5A, so a reader that uses either shows it.
bmp_fields picture_fields(int bpp, int width, int height) {
    // Fills pixel rows in file order, each padded to stride, and adds a full 256-entry palette for
    // 8-bit pictures.
    bmp_fields f;
    f.bpp = static_cast<std::uint32_t>(bpp);
    f.width = width;
    f.height = height;
    const int rows = height < 0 ? -height : height;
    // Row bytes rounded up to a multiple of 4. For example, 5 pixels at 24 bits are 15 bytes and
    // become a 16-byte stride, while 3 pixels at 8 bits become 4.
    const int stride = (width * bpp / 8 + 3) / 4 * 4;
    // Palette entries are four bytes, stored with the low byte of the colour first and a zero
    // spare byte.
    if (bpp == 8)
        for (int i = 0; i < 256; ++i) {
            std::uint32_t c = palette_colour(i);
            f.palette.insert(f.palette.end(),
                             {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                              static_cast<std::uint8_t>(c >> 16), 0});
        }
    for (int r = 0; r < rows; ++r) {
        // A bottom-up file (positive height) stores the last picture row first, while a top-down
        // file stores y = 0 first.
        const int y = height < 0 ? r : rows - 1 - r;
        std::size_t start = f.pixels.size();
        for (int x = 0; x < width; ++x) {
            if (bpp == 8) {
                f.pixels.push_back(static_cast<std::uint8_t>(index_at(x, y)));
                continue;
            }
            std::uint32_t c = colour_at(x, y);
            // Colour bytes are stored low byte first, which is the order the 24-bit literal file
            // below uses.
            f.pixels.insert(f.pixels.end(),
                            {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                             static_cast<std::uint8_t>(c >> 16)});
            if (bpp == 32) f.pixels.push_back(0x5A);
        }
        while (f.pixels.size() - start < static_cast<std::size_t>(stride))
            f.pixels.push_back(0xEE);
    }
    return f;
}

// Always eight upper-case hex digits, so a failed comparison prints the whole ARGB word.
std::string pixel_text(std::uint32_t p) {
    char s[16];
    std::snprintf(s, sizeof s, "%08X", p);
    return s;
}

// Writes through open_stream so that Shift-JIS paths reach the right native file. ASSERT_NE here
// returns only from this helper, not from the calling test.
void write_file(const std::string& sjis_path, const bytes& b) {
    std::FILE* f = platform::open_stream(sjis_path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << sjis_path;
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// ---- JPEG fixtures, written with libjpeg's compressor ----------------------

struct jpeg_options {
    // Passed to jpeg_set_quality, which also forces baseline tables.
    int quality = 95;
    bool progressive = false;
    // Zero means no marker. Otherwise every byte of the marker payload is 0x42.
    std::size_t marker_bytes = 0; // an APP15 marker of this many bytes
};

// Builds a JPEG in memory from interleaved samples, one byte per component in row order, and needs
// width × height × components bytes. libjpeg's standard error handler is used, so a compression
// error does not come back as a return value.
bytes compress(int width, int height, int components, J_COLOR_SPACE space,
               const std::vector<std::uint8_t>& samples, const jpeg_options& o = {},
               bool adobe_marker = true) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows out itself, and the buffer is released with free after the
    // result has been copied.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = space;
    jpeg_set_defaults(&c);
    // write_Adobe_marker is only set for CMYK, so the CMYK test can make files with and without
    // it.
    if (space == JCS_CMYK) c.write_Adobe_marker = adobe_marker;
    jpeg_set_quality(&c, o.quality, TRUE);
    // No chroma subsampling: a scaled pixel then depends on its own block
    // only, so the tests see our output and not libjpeg's chroma smoothing.
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    if (o.progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    // Written after jpeg_start_compress and before any scanline, which is when libjpeg accepts
    // extra markers.
    if (o.marker_bytes) {
        std::vector<JOCTET> m(o.marker_bytes, 0x42);
        jpeg_write_marker(&c, JPEG_APP0 + 15, m.data(), static_cast<unsigned>(m.size()));
    }
    // One row per call, with its pointer taken from next_scanline so the rows stay in step with
    // libjpeg's own counter.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPLE*>(samples.data()) +
                       static_cast<std::size_t>(c.next_scanline) * width * components;
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // Copied out before destroy and free, since out belongs to the destination manager until then.
    bytes result(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return result;
}

// Drops alpha and packs red, green and blue per pixel for a three-component RGB file.
bytes jpeg_of(const image& img, const jpeg_options& o = {}) {
    std::vector<std::uint8_t> s;
    for (auto p : img.pixels())
        s.insert(s.end(), {static_cast<std::uint8_t>(platform::pixel_red(p)),
                           static_cast<std::uint8_t>(platform::pixel_green(p)),
                           static_cast<std::uint8_t>(platform::pixel_blue(p))});
    return compress(img.width(), img.height(), 3, JCS_RGB, s, o);
}

// Calls level once per pixel in row order, giving a one-component grayscale file.
bytes gray_jpeg_of(int width, int height, std::uint8_t (*level)(int x, int y)) {
    std::vector<std::uint8_t> s;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.push_back(level(x, y));
    return compress(width, height, 1, JCS_GRAYSCALE, s);
}

// Four solid quadrants split at x = 32, y = 16 (block edges, so every 8x8
// block is one colour and the centres survive compression nearly exactly).
constexpr std::uint32_t k_quadrant[4] = {make_argb(220, 30, 30), make_argb(30, 200, 60),
                                         make_argb(40, 60, 210), make_argb(230, 220, 40)};
// The index (y >= 16) * 2 + (x >= 32) gives 0 for top-left, 1 for top-right, 2 for bottom-left and
// 3 for bottom-right, matching k_quadrant.
image quadrants(int width, int height) {
    image img;
    img.reset(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.set_pixel(x, y, k_quadrant[(y >= 16) * 2 + (x >= 32)]);
    return img;
}

// A fixed seed makes the noise the same on every run. Channels come from the upper bytes of the
// state, so the picture has little to compress.
image noise(int width, int height) {
    image img;
    img.reset(width, height);
    std::uint32_t s = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            s = s * 1103515245 + 12345;
            img.set_pixel(x, y, make_argb(s >> 24, s >> 16, s >> 8));
        }
    return img;
}

::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, unsigned tolerance) {
    // Absolute difference of unsigned values without wrapping around. Alpha must also be exactly
    // 0xFF.
    auto diff = [](unsigned a, unsigned b) { return a > b ? a - b : b - a; };
    if (platform::pixel_alpha(got) == 0xFF &&
        diff(platform::pixel_red(got), platform::pixel_red(want)) <= tolerance &&
        diff(platform::pixel_green(got), platform::pixel_green(want)) <= tolerance &&
        diff(platform::pixel_blue(got), platform::pixel_blue(want)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got " << pixel_text(got) << ", want about " << pixel_text(want);
}

// Offset of the first byte after a marker segment starting with FF <kind>.
std::size_t segment_end(const bytes& b, std::uint8_t kind) {
    // Searches from offset 2, past the start marker, and returns the marker position plus 2 plus
    // its big-endian length, which counts itself. For the 0xDA scan header, that is where the
    // compressed data begins. It returns 0 when the marker is not found.
    for (std::size_t i = 2; i + 3 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == kind) return i + 2 + (b[i + 2] << 8 | b[i + 3]);
    return 0;
}
std::size_t segment_start(const bytes& b, std::uint8_t kind) {
    // Position of the first FF <kind> from offset 2, or 0 when absent. Callers assert that the
    // result is above 0.
    for (std::size_t i = 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == kind) return i;
    return 0;
}

bool is_failure_code(int r) {
    // All failure codes lie between k_image_no_memory and k_image_bad_argument inclusive, so any
    // other nonzero result fails the callers' checks.
    return r <= platform::k_image_bad_argument && r >= platform::k_image_no_memory;
}

// ---- the image itself ------------------------------------------------------

TEST(image, reset_refuses_bad_sizes_and_stays_empty) {
    image img;
    // The third argument fills every pixel.
    ASSERT_EQ(img.reset(3, 2, 0x11223344u), 0);
    EXPECT_EQ(img.pixel(2, 1), 0x11223344u);
    // Rows are exactly width pixels apart, with no padding.
    EXPECT_EQ(img.row(1) - img.row(0), 3);

    // A refused size also empties an image that held pixels before.
    EXPECT_EQ(img.reset(-1, 4), platform::k_image_bad_argument);
    EXPECT_TRUE(img.empty());
    EXPECT_EQ(img.width(), 0);
    // 2^14 x (2^13 + 1) is one row over the limit; it must be refused
    // before anything is allocated.
    EXPECT_EQ(img.reset(1 << 14, (1 << 13) + 1), platform::k_image_too_large);
    // The product of these sides overflows 32 bits, yet it must still come out as too large, not
    // as a small wrapped size.
    EXPECT_EQ(img.reset(0x7FFFFFFF, 0x7FFFFFFF), platform::k_image_too_large);
    EXPECT_TRUE(img.empty());
    // A zero side succeeds and simply gives an empty image.
    EXPECT_EQ(img.reset(0, 5), 0);
    EXPECT_TRUE(img.empty());
    EXPECT_EQ(img.height(), 0);
}

// ---- BMP: literal files ------------------------------------------------------

// 2 x 2, 24-bit, bottom-up: red, white over blue, green; 2 padding bytes per
// row. This is also exactly what our writer produces for that picture.
const bytes k_bmp24_2x2 = hex("424D 46000000 00000000 36000000"
                              "28000000 02000000 02000000 0100 1800 00000000 10000000"
                              "130B0000 130B0000 00000000 00000000"
                              "FF0000 00FF00 0000"   // bottom row: blue, green
                              "0000FF FFFFFF 0000"); // top row: red, white

TEST(bmp, literal_24_bit_file_reads_bottom_row_first) {
    image img;
    ASSERT_EQ(platform::decode_bmp(k_bmp24_2x2, img), 0);
    ASSERT_EQ(img.width(), 2);
    ASSERT_EQ(img.height(), 2);
    // Because the file is bottom-up, its last stored row (red, white) must become y = 0.
    EXPECT_EQ(img.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(0, 1), 0xFF0000FFu);
    EXPECT_EQ(img.pixel(1, 1), 0xFF00FF00u);
}

TEST(bmp, literal_8_bit_top_down_file_with_short_palette) {
    // 3 x 2, top-down, 3 palette entries; index 5 lies beyond the palette.
    const bytes file = hex("424D 4A000000 00000000 42000000"
                           "28000000 03000000 FEFFFFFF 0100 0800 00000000 08000000"
                           "00000000 00000000 03000000 00000000"
                           "33221100 CCBBAA00 FF008000"
                           "000102EE"
                           "020501EE");
    image img;
    // The expected values show each 4-byte entry stored blue first, and an index past the three
    // entries coming out as opaque black.
    ASSERT_EQ(platform::decode_bmp(file, img), 0);
    ASSERT_EQ(img.width(), 3);
    ASSERT_EQ(img.height(), 2);
    const std::uint32_t want[2][3] = {{0xFF112233u, 0xFFAABBCCu, 0xFF8000FFu},
                                      {0xFF8000FFu, 0xFF000000u, 0xFFAABBCCu}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(pixel_text(img.pixel(x, y)), pixel_text(want[y][x])) << x << "," << y;
}

// A core header with 3-byte palette entries. The pixels are indices 07 and FE plus two padding
// bytes for the 4-byte stride. Entry i holds {i, 0x10, 0x20}, read blue first, so index 7 gives
// red 0x20, green 0x10 and blue 0x07.
TEST(bmp, core_header_with_three_byte_palette_entries) {
    bmp_fields f;
    f.header_size = 12;
    f.width = 2;
    f.height = 1;
    f.bpp = 8;
    for (int i = 0; i < 256; ++i)
        f.palette.insert(f.palette.end(), {static_cast<std::uint8_t>(i), 0x10, 0x20});
    f.pixels = hex("07 FE 0000");
    image img;
    ASSERT_EQ(platform::decode_bmp(bmp_bytes(f), img), 0);
    EXPECT_EQ(img.pixel(0, 0), make_argb(0x20, 0x10, 0x07));
    EXPECT_EQ(img.pixel(1, 0), make_argb(0x20, 0x10, 0xFE));
}

// ---- BMP: every layout -------------------------------------------------------

struct layout_case {
    int bpp, width, height;
};
class bmp_layouts : public ::testing::TestWithParam<layout_case> {};

// BMP is lossless, so each pixel must equal the generated colour exactly, with any padding or 0x5A
// spare byte leaking into the result.
TEST_P(bmp_layouts, pixels_come_out_exact) {
    const auto [bpp, width, height] = GetParam();
    const bytes file = bmp_bytes(picture_fields(bpp, width, height));
    image img;
    ASSERT_EQ(platform::decode_bmp(file, img), 0);
    const int rows = height < 0 ? -height : height;
    ASSERT_EQ(img.width(), width);
    ASSERT_EQ(img.height(), rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t want = bpp == 8 ? palette_colour(index_at(x, y)) : colour_at(x, y);
            ASSERT_EQ(pixel_text(img.pixel(x, y)), pixel_text(want)) << x << "," << y;
        }
}

// 3 × 4 × 4 = 48 cases. At 24 bits the widths give 1, 2, 3 and 1 padding bytes, at 8 bits 3, 2, 1
// and 3, and at 32 bits none.
std::vector<layout_case> all_layouts() {
    std::vector<layout_case> v;
    for (int bpp : {8, 24, 32})
        for (int w : {1, 2, 3, 5}) // every padding: 0 to 3 bytes
            for (int h : {1, 3, -1, -3})
                v.push_back({bpp, w, h});
    return v;
}

// Names read like bpp24_3x1_top_down and use the absolute height.
INSTANTIATE_TEST_SUITE_P(all, bmp_layouts, ::testing::ValuesIn(all_layouts()),
                         [](const auto& info) {
                             const layout_case& c = info.param;
                             return "bpp" + std::to_string(c.bpp) + "_" + std::to_string(c.width) +
                                    "x" + std::to_string(c.height < 0 ? -c.height : c.height) +
                                    (c.height < 0 ? "_top_down" : "_bottom_up");
                         });

TEST(bmp, bit_fields_with_whole_byte_masks_place_each_channel) {
    // Pixel word 0x80112233 (bytes 33 22 11 80) read under two mask orders.
    struct {
        const char* name;
        std::uint32_t header_size, compression;
        std::vector<std::uint32_t> masks;
        std::uint32_t want;
    } cases[] = {
        {"info header, 3 masks, no alpha", 40, 3, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0xFF112233},
        {"info header, alpha bit fields",
         40,
         6,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
         0x80112233},
        {"v5 header, RGBA order",
         124,
         3,
         {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
         0x80332211},
        {"v3 header, alpha in low byte",
         56,
         3,
         {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
         0x33801122},
    };
    // The word 0x80112233 is split by each mask set in red, green, blue, alpha order. In the last
    // case red = 0x80, green = 0x11, blue = 0x22 and alpha = 0x33, which gives 0x33801122. With no
    // alpha mask, alpha must be 0xFF.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bmp_fields f;
        f.header_size = c.header_size;
        f.width = 1;
        f.height = 1;
        f.bpp = 32;
        f.compression = c.compression;
        f.masks = c.masks;
        f.pixels = hex("33221180");
        image img;
        ASSERT_EQ(platform::decode_bmp(bmp_bytes(f), img), 0);
        EXPECT_EQ(pixel_text(img.pixel(0, 0)), pixel_text(c.want));
    }
}

// ---- BMP: refused files ------------------------------------------------------

struct refusal_case {
    const char* name;
    void (*change)(bmp_fields&);
    int want;
};
class bmp_refusals : public ::testing::TestWithParam<refusal_case> {};

// The image starts as 4×4, so the test sees a failing decode clear it.
TEST_P(bmp_refusals, give_their_code_and_an_empty_image) {
    bmp_fields f = picture_fields(24, 2, 2);
    GetParam().change(f);
    image img;
    img.reset(4, 4);
    EXPECT_EQ(platform::decode_bmp(bmp_bytes(f), img), GetParam().want);
    EXPECT_TRUE(img.empty());
}

constexpr int k_unsupported = platform::k_image_unsupported;
constexpr int k_bad = platform::k_image_bad_data;
constexpr int k_large = platform::k_image_too_large;
constexpr int k_short = platform::k_image_truncated;

// The base is a valid 2×2 24-bit picture. A header_size of 20 still writes 40 header bytes,
// 0xFFFFFFF0 still writes only 124, an offset of 20 lands inside the 54 header bytes, and a height
// of 3 claims one row more than the pixels provide.
INSTANTIATE_TEST_SUITE_P(
    all, bmp_refusals,
    ::testing::Values(
        refusal_case{"rle8", [](bmp_fields& f) { f.bpp = 8, f.compression = 1; }, k_unsupported},
        refusal_case{"rle4", [](bmp_fields& f) { f.bpp = 4, f.compression = 2; }, k_unsupported},
        refusal_case{"one_bit", [](bmp_fields& f) { f.bpp = 1; }, k_unsupported},
        refusal_case{"four_bit", [](bmp_fields& f) { f.bpp = 4; }, k_unsupported},
        refusal_case{"sixteen_bit", [](bmp_fields& f) { f.bpp = 16; }, k_unsupported},
        refusal_case{"rgb565_bit_fields",
                     [](bmp_fields& f) {
                         f.bpp = 16, f.compression = 3, f.masks = {0xF800, 0x07E0, 0x001F};
                     },
                     k_unsupported},
        refusal_case{"ten_bit_masks",
                     [](bmp_fields& f) {
                         f.bpp = 32, f.compression = 3, f.masks = {0x3FF00000, 0x000FFC00, 0x3FF};
                     },
                     k_unsupported},
        refusal_case{"embedded_png", [](bmp_fields& f) { f.bpp = 0, f.compression = 5; },
                     k_unsupported},
        refusal_case{"os2_v2_header", [](bmp_fields& f) { f.header_size = 64; }, k_unsupported},
        refusal_case{"bad_magic", [](bmp_fields& f) { f.magic[1] = 'A'; }, k_bad},
        refusal_case{"header_size_20", [](bmp_fields& f) { f.header_size = 20; }, k_bad},
        refusal_case{"huge_header_size", [](bmp_fields& f) { f.header_size = 0xFFFFFFF0; }, k_bad},
        refusal_case{"two_planes", [](bmp_fields& f) { f.planes = 2; }, k_bad},
        refusal_case{"seven_bits", [](bmp_fields& f) { f.bpp = 7; }, k_bad},
        refusal_case{"compression_9", [](bmp_fields& f) { f.compression = 9; }, k_bad},
        refusal_case{"bit_fields_on_24_bits",
                     [](bmp_fields& f) {
                         f.compression = 3, f.masks = {0xFF0000, 0xFF00, 0xFF};
                     },
                     k_bad},
        refusal_case{"zero_width", [](bmp_fields& f) { f.width = 0; }, k_bad},
        refusal_case{"zero_height", [](bmp_fields& f) { f.height = 0; }, k_bad},
        refusal_case{"negative_width", [](bmp_fields& f) { f.width = -2; }, k_bad},
        refusal_case{"palette_of_257", [](bmp_fields& f) { f.bpp = 8, f.colours_used = 257; },
                     k_bad},
        refusal_case{"pixels_inside_header", [](bmp_fields& f) { f.pixel_offset = 20; }, k_bad},
        refusal_case{"absurd_size", [](bmp_fields& f) { f.width = 100000, f.height = 100000; },
                     k_large},
        refusal_case{"size_that_overflows_32_bits",
                     [](bmp_fields& f) { f.width = 0x7FFFFFFF, f.height = 0x7FFFFFFF; }, k_large},
        refusal_case{"most_negative_height", [](bmp_fields& f) { f.height = INT32_MIN; }, k_large},
        refusal_case{"rows_past_the_end", [](bmp_fields& f) { f.height = 3; }, k_short},
        refusal_case{"pixel_offset_past_the_end", [](bmp_fields& f) { f.pixel_offset = 1000; },
                     k_short}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(bmp, every_truncation_fails_as_truncated) {
    // A 3×2 top-down 32-bit picture with four masks inside a 124-byte header: 3 × 4 × 2 = 24 pixel
    // bytes.
    bmp_fields masked;
    masked.header_size = 124;
    masked.width = 3;
    masked.height = -2;
    masked.bpp = 32;
    masked.compression = 3;
    masked.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    masked.pixels.assign(24, 0x7F);
    bmp_fields info_masks = masked;
    info_masks.header_size = 40;
    // With a 40-byte header, compression 6 puts the four masks after the header.
    info_masks.compression = 6;
    bmp_fields core = picture_fields(8, 3, 2);
    core.header_size = 12;
    // Cuts the 1024 bytes of 4-byte entries down to 768, the size of 256 three-byte entries. The
    // colours get scrambled, but the layout stays valid.
    core.palette.resize(256 * 3);
    const std::pair<const char*, bytes> files[] = {
        {"24-bit", bmp_bytes(picture_fields(24, 3, 3))},
        {"8-bit", bmp_bytes(picture_fields(8, 3, 2))},
        {"32-bit bit fields", bmp_bytes(masked)},
        {"bit fields after the header", bmp_bytes(info_masks)},
        {"core header", bmp_bytes(core)},
    };
    for (const auto& [name, file] : files) {
        SCOPED_TRACE(name);
        image img;
        ASSERT_EQ(platform::decode_bmp(file, img), 0);
        // Every strict prefix, from empty to one byte short, must fail as truncated and leave the
        // image empty.
        for (std::size_t n = 0; n < file.size(); ++n) {
            // An exact-size copy, so that reading one byte too far is caught.
            const bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_EQ(platform::decode_bmp(part, img), k_short) << "length " << n;
            ASSERT_TRUE(img.empty());
        }
    }
}

TEST(bmp, damaged_header_bytes_never_read_outside_the_data) {
    const bytes good = bmp_bytes(picture_fields(8, 3, 2));
    // Covers the 14-byte file header, the 40-byte info header and the first two palette entries:
    // 62 positions × 5 values = 310 decodes. Each must either succeed or return a failure code,
    // with the image empty exactly when it fails.
    for (std::size_t i = 0; i < 14 + 40 + 8; ++i)
        for (std::uint8_t v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            bytes bad = good;
            bad[i] = v;
            image img;
            const int r = platform::decode_bmp(bad, img);
            ASSERT_TRUE(r == 0 || is_failure_code(r)) << i << " " << r;
            ASSERT_EQ(r != 0, img.empty()) << i;
        }
}

// ---- BMP: writing ------------------------------------------------------------

TEST(bmp, writer_produces_the_literal_file_and_reads_back) {
    image img;
    img.reset(2, 2);
    img.set_pixel(0, 0, 0xFFFF0000u);
    // The literal file stores white at this spot, so an alpha of 0 must make no difference to the
    // written bytes.
    img.set_pixel(1, 0, 0x00FFFFFFu); // alpha is not written
    img.set_pixel(0, 1, 0xFF0000FFu);
    img.set_pixel(1, 1, 0xFF00FF00u);
    bytes out;
    ASSERT_EQ(platform::encode_bmp(img, out), 0);
    EXPECT_EQ(out, k_bmp24_2x2);

    image wide;
    wide.reset(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            wide.set_pixel(x, y, colour_at(x, y));
    ASSERT_EQ(platform::encode_bmp(wide, out), 0);
    // Five pixels at 3 bytes are 15, padded to 16, times three rows gives 48 bytes after the 54
    // header bytes.
    EXPECT_EQ(out.size(), 54u + 3 * 16);
    image back;
    ASSERT_EQ(platform::decode_bmp(out, back), 0);
    EXPECT_EQ(back.pixels(), wide.pixels());

    // Encoding an empty image fails and also clears out, which held the previous file.
    EXPECT_EQ(platform::encode_bmp(image(), out), platform::k_image_bad_argument);
    EXPECT_TRUE(out.empty());
}

TEST(bmp, save_and_load_through_a_shift_jis_name) {
    temp_dir d;
    const std::string folder = platform::from_native(d.path());
    const std::string path = folder + "/\x83\x5C\x95\x5C.bmp"; // ソ表.bmp
    image img;
    img.reset(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            img.set_pixel(x, y, colour_at(x, y));
    ASSERT_EQ(platform::save_bmp(path.c_str(), img), 0);
    // The file must exist under the converted native name, not under the raw Shift-JIS bytes.
    EXPECT_TRUE(std::filesystem::exists(d.file("\xE3\x82\xBD\xE8\xA1\xA8.bmp")));

    image back;
    ASSERT_EQ(platform::load_bmp(path.c_str(), back), 0);
    EXPECT_EQ(back.pixels(), img.pixels());

    const std::string missing_folder = folder + "/none/x.bmp";
    // A missing parent folder is an open failure, distinct from a null path.
    EXPECT_EQ(platform::save_bmp(missing_folder.c_str(), img), platform::k_image_open_failed);
    EXPECT_EQ(platform::save_bmp(nullptr, img), platform::k_image_bad_argument);
}

TEST(bmp, file_loading_checks_size_before_reading) {
    temp_dir d;
    const std::string folder = platform::from_native(d.path());
    const bytes file = bmp_bytes(picture_fields(24, 3, 3));
    const std::string cut = folder + "/cut.bmp";
    // One byte short of a complete 3×3 file.
    write_file(cut, bytes(file.begin(), file.end() - 1));
    image img;
    EXPECT_EQ(platform::load_bmp(cut.c_str(), img), k_short);
    EXPECT_TRUE(img.empty());

    // A header that claims a picture far larger than the file: refused from
    // the file size, before the picture is allocated.
    bmp_fields big = picture_fields(24, 2, 2);
    big.width = 8000;
    big.height = 8000;
    const std::string claims = folder + "/claims.bmp";
    write_file(claims, bmp_bytes(big));
    // 8000 × 8000 is 64,000,000 pixels, under the size limit, so the refusal has to come from
    // comparing the claim with the bytes available.
    EXPECT_EQ(platform::load_bmp(claims.c_str(), img), k_short);

    const std::string absent = folder + "/absent.bmp";
    EXPECT_EQ(platform::load_bmp(absent.c_str(), img), platform::k_image_open_failed);
    std::filesystem::create_directory(d.file("folder.bmp"));
    const std::string dir = folder + "/folder.bmp";
    // Opening a folder may fail at open or at read, so any failure code is accepted.
    EXPECT_TRUE(is_failure_code(platform::load_bmp(dir.c_str(), img)));
}

// ---- JPEG: scaled sizes ------------------------------------------------------

struct scale_case {
    const char* name;
    int denominator, width, height;
};
class jpeg_scales : public ::testing::TestWithParam<scale_case> {};

// Scaled sizes round up: 61 / 2 gives 31 and 35 / 2 gives 18, 61 / 4 gives 16 and 35 / 4 gives 9,
// 61 / 8 gives 8 and 35 / 8 gives 5. The quadrant centres (16, 8) and (46, 25) are divided by the
// denominator, so at a quarter they become (4, 2) and (11, 6).
TEST_P(jpeg_scales, size_and_pixels_at_each_scale) {
    const auto [name, denominator, width, height] = GetParam();
    // 61 x 35: odd sizes, so the scaled sizes must round up.
    const bytes file = jpeg_of(quadrants(61, 35));
    int w = 0, h = 0;
    ASSERT_EQ(platform::jpeg_size(file, denominator, w, h), 0);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);

    image img;
    ASSERT_EQ(platform::decode_jpeg(file, denominator, img), 0);
    ASSERT_EQ(img.width(), width);
    ASSERT_EQ(img.height(), height);
    // The centre of each quadrant, in the scaled picture.
    const int cx[2] = {16 / denominator, 46 / denominator};
    const int cy[2] = {8 / denominator, 25 / denominator};
    for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(near(img.pixel(cx[q % 2], cy[q / 2]), k_quadrant[q], 12)) << "quadrant " << q;

    // The same through a file.
    temp_dir d;
    const std::string path = platform::from_native(d.path()) + "/q.jpg";
    write_file(path, file);
    ASSERT_EQ(platform::load_jpeg_size(path.c_str(), denominator, w, h), 0);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    image from_file;
    ASSERT_EQ(platform::load_jpeg(path.c_str(), denominator, from_file), 0);
    // Loading from a file must give exactly the same pixels as decoding the same bytes from
    // memory.
    EXPECT_EQ(from_file.pixels(), img.pixels());
}

INSTANTIATE_TEST_SUITE_P(all, jpeg_scales,
                         ::testing::Values(scale_case{"full", 1, 61, 35},
                                           scale_case{"half", 2, 31, 18},
                                           scale_case{"quarter", 4, 16, 9},
                                           scale_case{"eighth", 8, 8, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(jpeg, grayscale_comes_out_as_equal_channels) {
    // The quadrant levels are 40, 120, 200 and 250, with blocks that line up on 8×8 block edges.
    const bytes file = gray_jpeg_of(64, 32, [](int x, int y) -> std::uint8_t {
        return static_cast<std::uint8_t>(x < 32 ? (y < 16 ? 40 : 120) : (y < 16 ? 200 : 250));
    });
    for (int denominator : {1, 8}) {
        image img;
        ASSERT_EQ(platform::decode_jpeg(file, denominator, img), 0);
        ASSERT_EQ(img.width(), 64 / denominator);
        for (std::uint32_t p : img.pixels()) {
            ASSERT_EQ(platform::pixel_alpha(p), 0xFFu);
            ASSERT_EQ(platform::pixel_red(p), platform::pixel_green(p));
            ASSERT_EQ(platform::pixel_red(p), platform::pixel_blue(p));
        }
        // At a denominator of 8 these samples are (1, 1) and (5, 3), inside the top-left and
        // bottom-right quadrants.
        EXPECT_TRUE(near(img.pixel(8 / denominator, 8 / denominator), make_argb(40, 40, 40), 4));
        EXPECT_TRUE(
            near(img.pixel(40 / denominator, 24 / denominator), make_argb(250, 250, 250), 4));
    }
}

TEST(jpeg, one_pixel_picture_at_full_and_eighth_size) {
    image one;
    one.reset(1, 1, make_argb(200, 100, 50));
    const bytes file = jpeg_of(one);
    // A 1×1 picture stays 1×1 at every denominator, because 1 / d rounds up to 1.
    for (int denominator : {1, 2, 4, 8}) {
        SCOPED_TRACE(denominator);
        int w = 0, h = 0;
        ASSERT_EQ(platform::jpeg_size(file, denominator, w, h), 0);
        EXPECT_EQ(w, 1);
        EXPECT_EQ(h, 1);
        image img;
        ASSERT_EQ(platform::decode_jpeg(file, denominator, img), 0);
        ASSERT_EQ(img.width(), 1);
        ASSERT_EQ(img.height(), 1);
        EXPECT_TRUE(near(img.pixel(0, 0), make_argb(200, 100, 50), 12));
    }
}

TEST(jpeg, progressive_file_decodes_like_baseline) {
    const image src = quadrants(61, 35);
    jpeg_options progressive;
    progressive.progressive = true;
    image a, b;
    ASSERT_EQ(platform::decode_jpeg(jpeg_of(src), 2, a), 0);
    ASSERT_EQ(platform::decode_jpeg(jpeg_of(src, progressive), 2, b), 0);
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    // The half-size picture is 31×18 with splits at x = 16 and y = 8, so (8, 4), (23, 4), (8, 12)
    // and (23, 12) each fall inside a different quadrant.
    for (int q = 0; q < 4; ++q)
        EXPECT_TRUE(near(b.pixel(q % 2 ? 23 : 8, q / 2 ? 12 : 4), k_quadrant[q], 12)) << q;
}

TEST(jpeg, cmyk_with_and_without_the_adobe_marker) {
    // Magenta: Adobe files store inverted inks (255 = none), others plain ones.
    struct {
        const char* name;
        bool adobe;
        std::uint8_t ink[4];
    } cases[] = {{"adobe", true, {255, 0, 255, 255}}, {"plain", false, {0, 255, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> s;
        for (int i = 0; i < 16 * 16; ++i)
            s.insert(s.end(), c.ink, c.ink + 4);
        // A solid 16×16 picture. The decoder must notice the Adobe marker to know whether the inks
        // are inverted, since both cases have to come out as magenta.
        const bytes file = compress(16, 16, 4, JCS_CMYK, s, {}, c.adobe);
        image img;
        ASSERT_EQ(platform::decode_jpeg(file, 1, img), 0);
        EXPECT_TRUE(near(img.pixel(8, 8), make_argb(255, 0, 255), 6));
    }
}

TEST(jpeg, two_component_picture_is_unsupported) {
    std::vector<std::uint8_t> s(16 * 16 * 2, 0x80);
    // Two interleaved components with no colour space: the decoder must refuse them without
    // producing an image.
    const bytes file = compress(16, 16, 2, JCS_UNKNOWN, s);
    image img;
    EXPECT_EQ(platform::decode_jpeg(file, 1, img), k_unsupported);
    EXPECT_TRUE(img.empty());
}

TEST(jpeg, scale_must_be_one_of_the_four) {
    const bytes file = jpeg_of(quadrants(16, 16));
    image img;
    int w = 0, h = 0;
    // Only 1, 2, 4 and 8 are accepted, by both the decoder and the size query.
    for (int denominator : {0, 3, 16, -8}) {
        EXPECT_EQ(platform::decode_jpeg(file, denominator, img), platform::k_image_bad_argument);
        EXPECT_EQ(platform::jpeg_size(file, denominator, w, h), platform::k_image_bad_argument);
    }
    EXPECT_EQ(platform::load_jpeg(nullptr, 1, img), platform::k_image_bad_argument);
    EXPECT_EQ(platform::load_jpeg_size(nullptr, 1, w, h), platform::k_image_bad_argument);
}

// ---- JPEG: damaged files -----------------------------------------------------

TEST(jpeg, every_truncation_fails_and_size_needs_only_the_header) {
    jpeg_options progressive;
    progressive.progressive = true;
    const struct {
        const char* name;
        bytes file;
        int half_width;
    } files[] = {
        {"baseline", jpeg_of(noise(16, 16)), 8},
        {"progressive", jpeg_of(noise(16, 16), progressive), 8},
        {"grayscale", gray_jpeg_of(9, 9, [](int x, int y) { return std::uint8_t(x * 20 + y); }), 5},
    };
    // Every prefix must fail to decode as truncated. The size query at half scale must also fail
    // for any prefix that ends before the scan header is complete. After that it may succeed, and
    // then it must report half the width rounded up: 16 gives 8 and 9 gives 5.
    for (const auto& [name, file, half_width] : files) {
        SCOPED_TRACE(name);
        image img;
        ASSERT_EQ(platform::decode_jpeg(file, 1, img), 0);
        const std::size_t scan = segment_start(file, 0xDA);
        ASSERT_GT(scan, 0u);
        for (std::size_t n = 0; n < file.size(); ++n) {
            const bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_EQ(platform::decode_jpeg(part, 1, img), k_short) << "length " << n;
            ASSERT_TRUE(img.empty());
            int w = -1, h = -1;
            const int r = platform::jpeg_size(part, 2, w, h);
            if (n <= scan) {
                ASSERT_EQ(r, k_short) << "length " << n;
            } else if (r == 0) {
                ASSERT_EQ(w, half_width);
            } else {
                ASSERT_EQ(r, k_short) << "length " << n;
            }
        }
    }
}

TEST(jpeg, damaged_files_give_their_code) {
    const bytes good = jpeg_of(noise(32, 32));
    // The end of the scan header, where the compressed data starts. The cuts and insertions below
    // happen 20 bytes into that data.
    const std::size_t scan_end = segment_end(good, 0xDA);
    // The baseline frame header. The offsets used below follow its standard layout: marker,
    // length, precision, height, width, then the component count at +9.
    const std::size_t frame = segment_start(good, 0xC0);
    ASSERT_GT(scan_end, 0u);
    ASSERT_GT(frame, 0u);

    // An end marker 20 bytes into the data means a complete file with a short scan, which must
    // count as bad data, not truncation.
    bytes ended_early(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(scan_end + 20));
    ended_early.insert(ended_early.end(), {0xFF, 0xD9});

    bytes stray_restart = good;
    // The compressor was given no restart interval, so a restart marker in the middle of the data
    // is invalid.
    stray_restart.insert(stray_restart.begin() + static_cast<std::ptrdiff_t>(scan_end + 20),
                         {0xFF, 0xD3});

    bytes zero_width = good;
    zero_width[frame + 7] = zero_width[frame + 8] = 0;
    bytes no_components = good;
    no_components[frame + 9] = 0;

    const struct {
        const char* name;
        bytes file;
        int want;
    } cases[] = {
        {"a BMP file", k_bmp24_2x2, k_bad},
        {"start marker only", hex("FFD8"), k_short},
        {"end marker inside the scan", ended_early, k_bad},
        {"restart marker without restart interval", stray_restart, k_bad},
        {"zero width", zero_width, k_bad},
        {"no components", no_components, k_bad},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        image img;
        img.reset(2, 2);
        EXPECT_EQ(platform::decode_jpeg(c.file, 1, img), c.want);
        EXPECT_TRUE(img.empty());
    }
}

TEST(jpeg, absurd_frame_size_is_refused_before_decoding) {
    bytes file = jpeg_of(quadrants(16, 16));
    const std::size_t frame = segment_start(file, 0xC0);
    ASSERT_GT(frame, 0u);
    // Height and width are both set to 65000.
    file[frame + 5] = file[frame + 7] = 0xFD; // 65000 x 65000
    file[frame + 6] = file[frame + 8] = 0xE8;
    int w = 0, h = 0;
    ASSERT_EQ(platform::jpeg_size(file, 1, w, h), 0); // the header alone is fine
    EXPECT_EQ(w, 65000);
    EXPECT_EQ(h, 65000);
    image img;
    // 65000² is 4,225,000,000 pixels, and even half scale gives 32500² = 1,056,250,000, so both
    // are refused without decoding.
    EXPECT_EQ(platform::decode_jpeg(file, 1, img), k_large);
    EXPECT_EQ(platform::decode_jpeg(file, 2, img), k_large);
    EXPECT_TRUE(img.empty());
}

TEST(jpeg, every_flipped_byte_is_decoded_or_refused_cleanly) {
    const bytes good = jpeg_of(noise(16, 8));
    // Each byte in turn is XORed with 0xA5. The result must be either a good decode or a failure
    // code that leaves the image empty.
    for (std::size_t i = 0; i < good.size(); ++i) {
        bytes bad = good;
        bad[i] ^= 0xA5;
        image img;
        const int r = platform::decode_jpeg(bad, 1, img);
        ASSERT_TRUE(r == 0 || is_failure_code(r)) << i << " " << r;
        ASSERT_EQ(r != 0, img.empty()) << i;
    }
}

// ---- JPEG: files -------------------------------------------------------------

TEST(jpeg, large_file_and_long_marker_read_across_buffer_refills) {
    temp_dir d;
    const std::string folder = platform::from_native(d.path());
    jpeg_options o;
    o.quality = 100;
    o.marker_bytes = 60000; // skipped by libjpeg across several reads
    const image src = noise(200, 120);
    const bytes file = jpeg_of(src, o);
    // Quality 100 on noise, together with the 60,000-byte marker, keeps the file larger than 3 ×
    // 16384 = 49,152 bytes.
    ASSERT_GT(file.size(), 3u * 16384);
    const std::string path = folder + "/big.jpg";
    write_file(path, file);

    image from_file, from_memory;
    ASSERT_EQ(platform::load_jpeg(path.c_str(), 1, from_file), 0);
    ASSERT_EQ(platform::decode_jpeg(file, 1, from_memory), 0);
    EXPECT_EQ(from_file.pixels(), from_memory.pixels());
    int w = 0, h = 0;
    // 200 / 4 = 50 and 120 / 4 = 30.
    ASSERT_EQ(platform::load_jpeg_size(path.c_str(), 4, w, h), 0);
    EXPECT_EQ(w, 50);
    EXPECT_EQ(h, 30);

    // Cut inside the marker, and just before the end marker.
    for (std::size_t keep : {std::size_t{30000}, file.size() - 2}) {
        write_file(path, bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(keep)));
        EXPECT_EQ(platform::load_jpeg(path.c_str(), 1, from_file), k_short) << keep;
        EXPECT_TRUE(from_file.empty());
    }
    const std::string absent = folder + "/absent.jpg";
    EXPECT_EQ(platform::load_jpeg(absent.c_str(), 1, from_file), platform::k_image_open_failed);
    EXPECT_EQ(platform::load_jpeg_size(absent.c_str(), 1, w, h), platform::k_image_open_failed);
    std::filesystem::create_directory(d.file("folder.jpg"));
    const std::string dir = folder + "/folder.jpg";
    // A folder opens but cannot be read, so it gives an I/O error, not an open failure.
    EXPECT_EQ(platform::load_jpeg(dir.c_str(), 1, from_file), platform::k_image_io_error);
}

// ---- loading by extension ----------------------------------------------------

struct extension_case {
    const char* name;
    const char* file_name; // Shift-JIS
    // -1 means no file is written at that path.
    int content;           // 0 BMP, 1 JPEG
    int want;              // result of load_image
};
class load_by_extension : public ::testing::TestWithParam<extension_case> {};

TEST_P(load_by_extension, picks_the_decoder_from_the_name) {
    const auto& c = GetParam();
    temp_dir d;
    const std::string folder = platform::from_native(d.path());
    // sub.bmp is always a folder, so the dot_in_folder_only case has a real ".bmp" folder in its
    // path.
    std::filesystem::create_directory(d.file("sub.bmp"));
    const std::string path = folder + "/" + c.file_name;
    if (c.content >= 0) write_file(path, c.content == 0 ? k_bmp24_2x2 : jpeg_of(quadrants(61, 35)));

    image img;
    img.reset(1, 1);
    // Scale 2 is ignored for BMP. For a 61×35 JPEG it gives 31×18.
    EXPECT_EQ(platform::load_image(path.c_str(), img, 2), c.want);
    if (c.want == 0) {
        // A BMP is always whole; a JPEG comes at the asked scale.
        EXPECT_EQ(img.width(), c.content == 0 ? 2 : 31);
        EXPECT_EQ(img.height(), c.content == 0 ? 2 : 18);
    } else {
        EXPECT_TRUE(img.empty());
    }
}

constexpr int k_unknown = platform::k_image_unknown_type;
constexpr int k_open = platform::k_image_open_failed;

// Extensions match without regard to case, and both .jpg and .jpeg select JPEG. Only the final
// extension counts, and a dot in a folder name does not. An unknown extension is refused even for
// a missing file, before anything is opened. Content that does not match its extension is bad
// data.
INSTANTIATE_TEST_SUITE_P(
    all, load_by_extension,
    ::testing::Values(extension_case{"bmp_upper_case", "A.BMP", 0, 0},
                      extension_case{"jpg_mixed_case", "a.JpG", 1, 0},
                      extension_case{"jpeg", "a.jpeg", 1, 0},
                      extension_case{"shift_jis_name", "\x83\x5C\x95\x5C.JPEG", 1, 0},
                      extension_case{"escaped_name", "caf\x85\xC3\x85\xA9.jpg", 1, 0},
                      extension_case{"png", "a.png", 0, k_unknown},
                      extension_case{"no_extension", "bmp", 0, k_unknown},
                      extension_case{"two_extensions", "a.bmp.txt", 0, k_unknown},
                      extension_case{"short_extension", "a.bm", 0, k_unknown},
                      extension_case{"dot_in_folder_only", "sub.bmp/picture", 0, k_unknown},
                      extension_case{"unknown_and_absent", "absent.gif", -1, k_unknown},
                      extension_case{"absent_bmp", "absent.bmp", -1, k_open},
                      extension_case{"absent_jpg", "absent.jpg", -1, k_open},
                      extension_case{"jpeg_named_bmp", "a.bmp", 1, k_bad},
                      extension_case{"bmp_named_jpg", "a.jpg", 0, k_bad}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(load_image, null_path_and_bad_scale) {
    image img;
    EXPECT_EQ(platform::load_image(nullptr, img), platform::k_image_bad_argument);
    temp_dir d;
    const std::string path = platform::from_native(d.path()) + "/a.jpg";
    write_file(path, jpeg_of(quadrants(16, 16)));
    // An invalid scale is refused even though the file is fine.
    EXPECT_EQ(platform::load_image(path.c_str(), img, 3), platform::k_image_bad_argument);
    EXPECT_EQ(platform::load_image(path.c_str(), img), 0);
    // Leaving out the scale gives the full 16-pixel width, so the default behaves like a
    // denominator of 1.
    EXPECT_EQ(img.width(), 16);
}

} // namespace
