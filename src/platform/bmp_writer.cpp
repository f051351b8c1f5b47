// BMP writing: the plainest form every reader accepts (24-bit, bottom-up,
// 40-byte info header).
#include "platform/fs.h"
#include "platform/image.h"

#include <cstdio>

namespace platform {
namespace {

// Stores v little-endian, the byte order of every BMP header field; put32 writes the low half
// first.
void put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::uint8_t* p, std::uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

} // namespace

int encode_bmp(const image& img, std::vector<std::uint8_t>& out) {
    out.clear();
    if (img.empty()) return k_image_bad_argument;
    const int width = img.width();
    const int height = img.height();
    // At most k_image_max_pixels pixels: the sizes fit in the 32-bit fields.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    const std::size_t pixel_bytes = stride * static_cast<std::size_t>(height);
    constexpr std::size_t header = 14 + 40;
    try {
        // Zero-filling leaves the row padding and the header fields set nowhere below (reserved
        // words, compression 0, colours used 0) at zero.
        out.assign(header + pixel_bytes, 0);
    } catch (const std::bad_alloc&) {
        return k_image_no_memory;
    }
    std::uint8_t* p = out.data();
    p[0] = 'B';
    p[1] = 'M';
    put32(p + 2, static_cast<std::uint32_t>(out.size()));
    put32(p + 10, header);
    put32(p + 14, 40);
    put32(p + 18, static_cast<std::uint32_t>(width));
    // A positive height marks the rows as stored bottom-up, which is why image row y goes to file
    // row height - 1 - y below.
    put32(p + 22, static_cast<std::uint32_t>(height));
    put16(p + 26, 1);  // planes
    put16(p + 28, 24); // bits per pixel
    put32(p + 34, static_cast<std::uint32_t>(pixel_bytes));
    put32(p + 38, 2835); // 72 dpi
    put32(p + 42, 2835);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* d = p + header + stride * static_cast<std::size_t>(height - 1 - y);
        const std::uint32_t* s = img.row(y);
        for (int x = 0; x < width; ++x, d += 3) {
            // Pixels are stored as blue, green, red; the alpha of the image is dropped.
            d[0] = static_cast<std::uint8_t>(pixel_blue(s[x]));
            d[1] = static_cast<std::uint8_t>(pixel_green(s[x]));
            d[2] = static_cast<std::uint8_t>(pixel_red(s[x]));
        }
    }
    return 0;
}

int save_bmp(const char* path, const image& img) {
    if (!path) return k_image_bad_argument;
    std::vector<std::uint8_t> bytes;
    if (int r = encode_bmp(img, bytes)) return r;
    std::FILE* f = open_stream(path, "wb");
    if (!f) return k_image_open_failed;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is checked too, because buffered bytes are written on close; on either failure
    // remove_file is called on the path before the error is returned.
    if (std::fclose(f) != 0 || !written) {
        remove_file(path, nullptr);
        return k_image_io_error;
    }
    return 0;
}

} // namespace platform
