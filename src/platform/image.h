// Pictures for the image compare and the list-view pictures: a 32-bit pixel
// image, our own BMP reader and writer, and JPEG decoding through libjpeg
// with scaled output. Paths are Shift-JIS system strings; files are opened
// through open_stream, which converts the name for the file system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string_view>
#include <vector>

namespace platform {

// Results of every operation here: 0, or one of these.
inline constexpr int k_image_bad_argument = -1; // null path, negative size, unknown scale
inline constexpr int k_image_open_failed = -2;  // the file does not exist or cannot be opened
inline constexpr int k_image_unknown_type = -3; // extension other than .bmp, .jpg, .jpeg
inline constexpr int k_image_io_error = -4;     // the system failed to read or write the file
inline constexpr int k_image_truncated = -5;    // the data ends before the picture does
inline constexpr int k_image_bad_data = -6;     // not that format, or damaged
inline constexpr int k_image_unsupported = -7;  // a valid kind we do not decode (RLE, 16-bit, ...)
inline constexpr int k_image_too_large = -8;    // more pixels than k_image_max_pixels
inline constexpr int k_image_no_memory = -9;

// Largest picture we hold: 2^27 pixels (512 MiB of pixels). A header that
// claims more is refused before anything is allocated.
inline constexpr std::int64_t k_image_max_pixels = std::int64_t{1} << 27;

// Pixels are 0xAARRGGBB words. Decoded pictures are opaque (alpha 0xFF)
// unless the file carries an explicit alpha channel.
constexpr std::uint32_t make_argb(unsigned r, unsigned g, unsigned b, unsigned a = 0xFF) {
    return (std::uint32_t{a & 0xFF} << 24) | (std::uint32_t{r & 0xFF} << 16) |
           (std::uint32_t{g & 0xFF} << 8) | std::uint32_t{b & 0xFF};
}
constexpr unsigned pixel_alpha(std::uint32_t p) {
    return p >> 24;
}
constexpr unsigned pixel_red(std::uint32_t p) {
    return (p >> 16) & 0xFF;
}
constexpr unsigned pixel_green(std::uint32_t p) {
    return (p >> 8) & 0xFF;
}
constexpr unsigned pixel_blue(std::uint32_t p) {
    return p & 0xFF;
}

// A picture of width x height pixels, rows top to bottom, each row
// contiguous. Accessors do not check their coordinates.
class image {
  public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // Resizes to width x height, every pixel set to fill. A size of 0 in
    // either dimension leaves the image empty. 0; k_image_bad_argument for a
    // negative size; k_image_too_large; k_image_no_memory (the image is then
    // empty).
    int reset(int width, int height, std::uint32_t fill = make_argb(0, 0, 0)) {
        clear();
        if (width < 0 || height < 0) return k_image_bad_argument;
        if (std::int64_t{width} * height > k_image_max_pixels) return k_image_too_large;
        if (width == 0 || height == 0) return 0;
        try {
            pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                           fill);
        } catch (const std::bad_alloc&) {
            return k_image_no_memory;
        }
        width_ = width;
        height_ = height;
        return 0;
    }
    void clear() {
        std::vector<std::uint32_t>().swap(pixels_);
        width_ = height_ = 0;
    }

    std::uint32_t pixel(int x, int y) const { return pixels_[index(x, y)]; }
    void set_pixel(int x, int y, std::uint32_t p) { pixels_[index(x, y)] = p; }
    std::uint32_t* row(int y) { return pixels_.data() + index(0, y); }
    const std::uint32_t* row(int y) const { return pixels_.data() + index(0, y); }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

// ---- BMP -------------------------------------------------------------------
// Read: uncompressed 24- and 32-bit pixels, 8-bit palette pictures, bottom-up
// and top-down rows, 32-bit bit fields whose masks are whole bytes (with an
// alpha mask, its byte becomes the alpha). Headers: the 12-byte core header
// and the 40/52/56/108/124-byte info headers. Everything else is refused with
// k_image_unsupported or k_image_bad_data. On failure `out` is empty.
int decode_bmp(std::span<const std::uint8_t> data, image& out);
int load_bmp(const char* path, image& out);

// Write: 24-bit, bottom-up, 40-byte info header (alpha is dropped).
// 0; k_image_bad_argument for an empty image; k_image_no_memory.
int encode_bmp(const image& img, std::vector<std::uint8_t>& out);
// 0; k_image_bad_argument; k_image_open_failed; k_image_io_error when
// writing fails (the partial file is removed); k_image_no_memory.
int save_bmp(const char* path, const image& img);

// ---- JPEG ------------------------------------------------------------------
// `denominator` picks the decoded size: 1 full, 2 half, 4 quarter, 8 eighth
// (each dimension rounded up, as libjpeg scales). Grayscale, colour and CMYK
// pictures all come out as opaque 32-bit pixels. A file that ends before its
// end marker, or whose compressed data is damaged, fails.

// The decoded size at that scale, from the header alone.
int jpeg_size(std::span<const std::uint8_t> data, int denominator, int& width, int& height);
int load_jpeg_size(const char* path, int denominator, int& width, int& height);

int decode_jpeg(std::span<const std::uint8_t> data, int denominator, image& out);
int load_jpeg(const char* path, int denominator, image& out);

// ---- By extension ------------------------------------------------------------
enum class image_kind { none, bmp, jpeg };

// The kind named by the extension of the last path component (".bmp",
// ".jpg", ".jpeg", ASCII letters compared without case). "/" and "." never
// occur as a Shift-JIS trail byte, so a plain byte scan is safe.
inline image_kind image_kind_of(std::string_view path) {
    std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return image_kind::none;
    std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos && slash > dot) return image_kind::none;
    std::string_view ext = path.substr(dot + 1);
    auto is = [ext](std::string_view want) {
        if (ext.size() != want.size()) return false;
        for (std::size_t i = 0; i < ext.size(); ++i) {
            char c = ext[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != want[i]) return false;
        }
        return true;
    };
    if (is("bmp")) return image_kind::bmp;
    if (is("jpg") || is("jpeg")) return image_kind::jpeg;
    return image_kind::none;
}

// Loads a picture by its extension; a JPEG is decoded at 1/denominator size
// (a BMP always at full size). k_image_unknown_type for other extensions.
inline int load_image(const char* path, image& out, int jpeg_denominator = 1) {
    out.clear();
    if (!path) return k_image_bad_argument;
    switch (image_kind_of(path)) {
    case image_kind::bmp:
        return load_bmp(path, out);
    case image_kind::jpeg:
        return load_jpeg(path, jpeg_denominator, out);
    case image_kind::none:
        break;
    }
    return k_image_unknown_type;
}

} // namespace platform
