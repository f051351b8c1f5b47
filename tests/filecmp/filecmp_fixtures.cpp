/*
 * Builds inputs for the compare tests: path lists as c_pathtree roots, synthetic pictures and
 * their block-averaged shrinks, BMP files through the platform writer, JPEG bytes through
 * libjpeg's in-memory compressor, and numbered text lines. The helpers share no state. The ones
 * that write files use gtest assertions, so a failure there ends only that helper.
 */
#include "filecmp_fixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace filecmp_test {

// Each path becomes one child of a new root, set and split in the order given, and the index is
// rebuilt once after all children exist. Nothing checks the paths, so folders and missing files
// reach setup as they are.
std::unique_ptr<c_pathtree> make_list(const std::vector<std::string>& paths) {
    auto root = std::make_unique<c_pathtree>();
    for (const auto& p : paths) {
        c_pathtree* c = root->add_new_child();
        c->set_full_path(p);
        c->split();
    }
    root->rebuild_index();
    return root;
}

// Channels change linearly. On a 40 x 30 picture red runs from 40 at x = 0 to 40 + 160 * 39 / 40 =
// 196, green falls from 200 down the rows, and blue rises along the diagonal.
platform::image gradient(int w, int h) {
    return picture(w, h, [w, h](int x, int y) {
        return platform::make_argb(static_cast<unsigned>(40 + 160 * x / w),
                                   static_cast<unsigned>(200 - 150 * y / h),
                                   static_cast<unsigned>(60 + 80 * (x + y) / (w + h)));
    });
}

platform::image shrink(const platform::image& img, int k) {
    // Integer division drops leftover columns and rows, so 41 x 31 with k = 2 gives 20 x 15. Each
    // new pixel is the floored mean of its k x k block.
    return picture(img.width() / k, img.height() / k, [&](int x, int y) {
        unsigned r = 0, g = 0, b = 0;
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                const auto p = img.pixel(x * k + i, y * k + j);
                r += platform::pixel_red(p);
                g += platform::pixel_green(p);
                b += platform::pixel_blue(p);
            }
        const unsigned n = static_cast<unsigned>(k * k);
        return platform::make_argb(r / n, g / n, b / n);
    });
}

void save_bmp(const std::string& path, const platform::image& img) {
    ASSERT_EQ(platform::save_bmp(path.c_str(), img), 0) << path;
}

std::vector<std::uint8_t> jpeg_bytes(const platform::image& img) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // jpeg_mem_dest has libjpeg allocate the output buffer and set out and size once compression
    // ends. The bytes are copied out before the buffer is freed.
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(img.width());
    c.image_height = static_cast<JDIMENSION>(img.height());
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    // Sampling factors of 1 on every component keep full chroma resolution, so colour is not
    // averaged over neighbouring pixels.
    for (int i = 0; i < c.num_components; ++i)
        c.comp_info[i].h_samp_factor = c.comp_info[i].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(img.width()) * 3);
    // Rows go to libjpeg one scanline at a time, packed as R, G, B bytes from the image pixels.
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < img.width(); ++x) {
            const auto p = img.pixel(x, y);
            row[static_cast<std::size_t>(x) * 3] = static_cast<JSAMPLE>(platform::pixel_red(p));
            row[static_cast<std::size_t>(x) * 3 + 1] =
                static_cast<JSAMPLE>(platform::pixel_green(p));
            row[static_cast<std::size_t>(x) * 3 + 2] =
                static_cast<JSAMPLE>(platform::pixel_blue(p));
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<std::uint8_t> result(out, out + size);
    jpeg_destroy_compress(&c);
    std::free(out);
    return result;
}

void save_jpeg(const std::string& path, const platform::image& img) {
    const auto b = jpeg_bytes(img);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
}

// Line i has the 10-byte head "line %04d " followed by 10 + i % 37 copies of one letter. Lengths
// repeat every 37 lines, so starting from a first that is a multiple of 37, up to 37 lines all
// differ in length.
std::string numbered_lines(int n, int first) {
    std::string s;
    for (int i = first; i < first + n; ++i) {
        char head[32];
        std::snprintf(head, sizeof head, "line %04d ", i);
        s += head;
        s.append(static_cast<std::size_t>(10 + i % 37), static_cast<char>('a' + i % 26));
        s += "\r\n";
    }
    return s;
}

} // namespace filecmp_test
