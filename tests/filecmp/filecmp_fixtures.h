// Shared by the compare tests: file lists as path trees, pictures written as
// BMP (our writer) and JPEG (libjpeg's compressor), and small text builders.
#pragma once

#include "explorer/c_pathtree.h"
#include "platform/image.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace filecmp_test {

// A root whose children are entries for the paths (not checked).
std::unique_ptr<c_pathtree> make_list(const std::vector<std::string>& paths);

// A picture of w x h pixels coloured by f(x, y).
template <class F> platform::image picture(int w, int h, F f) {
    platform::image img;
    img.reset(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.set_pixel(x, y, f(x, y));
    return img;
}

// A smooth picture: colours change slowly, so that JPEG keeps them close.
platform::image gradient(int w, int h);
// Every block of k x k pixels of img averaged into one pixel.
platform::image shrink(const platform::image& img, int k);

void save_bmp(const std::string& path, const platform::image& img);
// quality 95, no chroma subsampling.
void save_jpeg(const std::string& path, const platform::image& img);
std::vector<std::uint8_t> jpeg_bytes(const platform::image& img);

// n numbered lines of some length ("line 0007 ..." with CR LF), the lengths
// differing so that the longest ones are distinct.
std::string numbered_lines(int n, int first = 0);

} // namespace filecmp_test
