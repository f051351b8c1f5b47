// BMP decoding. Every header field is checked before it is used as a size or
// an offset, and the pixel rows are read through a source that refuses to
// read past its end, so damaged files fail with a code instead of reading
// outside the data.
#include "platform/fs.h"
#include "platform/image.h"

#include <sys/types.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <memory>

namespace platform {
namespace {

std::uint32_t u16le(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8;
}
std::uint32_t u32le(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::int32_t i32le(const std::uint8_t* p) {
    return static_cast<std::int32_t>(u32le(p));
}

// Random access to the bytes of one BMP: a memory block or an open file.
class byte_source {
  public:
    virtual ~byte_source() = default;
    virtual std::uint64_t size() const = 0;
    // 0; k_image_truncated when the range passes the end; k_image_io_error.
    virtual int read(std::uint64_t offset, std::uint8_t* dst, std::size_t n) = 0;
};

class memory_source final : public byte_source {
  public:
    explicit memory_source(std::span<const std::uint8_t> data) : data_(data) {}
    std::uint64_t size() const override { return data_.size(); }
    int read(std::uint64_t offset, std::uint8_t* dst, std::size_t n) override {
        if (offset > data_.size() || n > data_.size() - offset) return k_image_truncated;
        if (n) std::copy_n(data_.data() + offset, n, dst);
        return 0;
    }

  private:
    std::span<const std::uint8_t> data_;
};

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

class file_source final : public byte_source {
  public:
    explicit file_source(std::FILE* f) : f_(f) {}
    // 0, or k_image_io_error when the file's size cannot be learnt.
    int open() {
        if (::fseeko(f_, 0, SEEK_END) != 0) return k_image_io_error;
        off_t end = ::ftello(f_);
        if (end < 0) return k_image_io_error;
        size_ = static_cast<std::uint64_t>(end);
        pos_ = size_;
        return 0;
    }
    std::uint64_t size() const override { return size_; }
    int read(std::uint64_t offset, std::uint8_t* dst, std::size_t n) override {
        if (offset > size_ || n > size_ - offset) return k_image_truncated;
        // Rows are read in file order: seek only when the position moves.
        if (offset != pos_) {
            if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
                ::fseeko(f_, static_cast<off_t>(offset), SEEK_SET) != 0)
                return k_image_io_error;
            pos_ = offset;
        }
        std::size_t got = std::fread(dst, 1, n, f_);
        pos_ += got;
        if (got != n) return std::ferror(f_) ? k_image_io_error : k_image_truncated;
        return 0;
    }

  private:
    std::FILE* f_;
    std::uint64_t size_ = 0;
    std::uint64_t pos_ = 0;
};

constexpr std::uint64_t k_file_header_size = 14;

// Shift of a mask that selects one whole byte of a 32-bit word, or -1.
int byte_mask_shift(std::uint32_t mask) {
    for (int s = 0; s < 32; s += 8)
        if (mask == std::uint32_t{0xFF} << s) return s;
    return -1;
}

struct layout {
    std::int64_t width = 0;
    std::int64_t height = 0; // rows, positive
    bool top_down = false;
    unsigned bpp = 0;
    bool masks = false;                // 32-bit words split by the shifts below
    int red = 16, green = 8, blue = 0; // shifts
    int alpha = -1;                    // shift, or -1 for opaque
    std::uint64_t palette_offset = 0;
    std::uint64_t palette_entries = 0;
    unsigned palette_entry_size = 4;
    std::uint64_t pixel_offset = 0;
};

// Reads and checks the headers. 0 or a failure code.
int read_layout(byte_source& src, layout& lay) {
    std::uint8_t fh[k_file_header_size];
    if (src.size() >= 2) {
        if (int r = src.read(0, fh, 2)) return r;
        if (fh[0] != 'B' || fh[1] != 'M') return k_image_bad_data;
    }
    if (int r = src.read(0, fh, sizeof fh)) return r;
    lay.pixel_offset = u32le(fh + 10);

    std::array<std::uint8_t, 124> ih{};
    if (int r = src.read(k_file_header_size, ih.data(), 4)) return r;
    const std::uint32_t header_size = u32le(ih.data());
    switch (header_size) {
    case 12:
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
        break;
    case 16:
    case 64: // OS/2 2.x headers: their compression numbers mean other things
        return k_image_unsupported;
    default:
        return k_image_bad_data;
    }
    if (int r = src.read(k_file_header_size, ih.data(), header_size)) return r;
    const std::uint8_t* h = ih.data();

    std::uint32_t planes, compression = 0, colours_used = 0;
    std::uint32_t mask[4] = {0, 0, 0, 0};
    std::uint64_t after_header = k_file_header_size + header_size;
    if (header_size == 12) {
        lay.width = u16le(h + 4);
        lay.height = u16le(h + 6);
        planes = u16le(h + 8);
        lay.bpp = u16le(h + 10);
        lay.palette_entry_size = 3;
    } else {
        lay.width = i32le(h + 4);
        std::int64_t height = i32le(h + 8);
        lay.top_down = height < 0;
        lay.height = height < 0 ? -height : height;
        planes = u16le(h + 12);
        lay.bpp = u16le(h + 14);
        compression = u32le(h + 16);
        colours_used = u32le(h + 32);
        if (header_size >= 52) {
            for (int i = 0; i < (header_size >= 56 ? 4 : 3); ++i)
                mask[i] = u32le(h + 40 + 4 * i);
        } else if (compression == 3 || compression == 6) {
            // The 40-byte header keeps its masks just after it.
            const int count = compression == 6 ? 4 : 3;
            std::uint8_t m[16];
            if (int r = src.read(after_header, m, 4u * count)) return r;
            for (int i = 0; i < count; ++i)
                mask[i] = u32le(m + 4 * i);
            after_header += 4u * count;
        }
    }
    if (planes != 1) return k_image_bad_data;
    if (lay.width <= 0 || lay.height <= 0) return k_image_bad_data;
    switch (lay.bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        if (compression == 4 || compression == 5) return k_image_unsupported; // embedded JPEG/PNG
        return k_image_bad_data;
    }

    switch (compression) {
    case 0: // uncompressed
        if (lay.bpp == 1 || lay.bpp == 4 || lay.bpp == 16) return k_image_unsupported;
        break;
    case 3: // bit fields
    case 6: // bit fields with alpha
        if (lay.bpp == 16) return k_image_unsupported;
        if (lay.bpp != 32) return k_image_bad_data;
        lay.masks = true;
        lay.red = byte_mask_shift(mask[0]);
        lay.green = byte_mask_shift(mask[1]);
        lay.blue = byte_mask_shift(mask[2]);
        lay.alpha = mask[3] ? byte_mask_shift(mask[3]) : -1;
        if (lay.red < 0 || lay.green < 0 || lay.blue < 0 || (mask[3] && lay.alpha < 0))
            return k_image_unsupported;
        break;
    case 1: // RLE8
    case 2: // RLE4
    case 4: // embedded JPEG
    case 5: // embedded PNG
    case 11:
    case 12:
    case 13: // CMYK kinds
        return k_image_unsupported;
    default:
        return k_image_bad_data;
    }
    if (lay.top_down && header_size == 12) return k_image_bad_data;

    if (lay.width * lay.height > k_image_max_pixels) return k_image_too_large;

    if (lay.bpp == 8) {
        if (header_size == 12) {
            lay.palette_entries = 256;
        } else {
            if (colours_used > 256) return k_image_bad_data;
            lay.palette_entries = colours_used ? colours_used : 256;
        }
        lay.palette_offset = after_header;
        if (lay.pixel_offset < after_header) return k_image_bad_data;
        // Writers that list fewer entries than they claim are common: what
        // lies before the pixels is used, missing entries are black.
        const std::uint64_t room = (lay.pixel_offset - after_header) / lay.palette_entry_size;
        if (lay.palette_entries > room) lay.palette_entries = room;
    } else if (lay.pixel_offset < after_header) {
        return k_image_bad_data;
    }
    return 0;
}

int decode(byte_source& src, image& out) {
    out.clear();
    layout lay;
    if (int r = read_layout(src, lay)) return r;

    // Sizes are bounded by k_image_max_pixels above, so none of this overflows.
    const std::uint64_t stride = (static_cast<std::uint64_t>(lay.width) * lay.bpp + 31) / 32 * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(lay.height);
    if (lay.pixel_offset > src.size() || stride * rows > src.size() - lay.pixel_offset)
        return k_image_truncated;

    std::array<std::uint32_t, 256> palette;
    palette.fill(make_argb(0, 0, 0));
    if (lay.bpp == 8 && lay.palette_entries) {
        std::uint8_t raw[256 * 4];
        const std::size_t n = static_cast<std::size_t>(lay.palette_entries);
        if (int r = src.read(lay.palette_offset, raw, n * lay.palette_entry_size)) return r;
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* e = raw + i * lay.palette_entry_size;
            palette[i] = make_argb(e[2], e[1], e[0]);
        }
    }

    std::vector<std::uint8_t> line;
    try {
        line.resize(static_cast<std::size_t>(stride));
    } catch (const std::bad_alloc&) {
        return k_image_no_memory;
    }
    const int width = static_cast<int>(lay.width);
    const int height = static_cast<int>(lay.height);
    if (int r = out.reset(width, height)) return r;

    for (int i = 0; i < height; ++i) {
        if (int r = src.read(lay.pixel_offset + stride * static_cast<std::uint64_t>(i), line.data(),
                             line.size())) {
            out.clear();
            return r;
        }
        std::uint32_t* dst = out.row(lay.top_down ? i : height - 1 - i);
        const std::uint8_t* s = line.data();
        if (lay.bpp == 8) {
            for (int x = 0; x < width; ++x)
                dst[x] = palette[s[x]];
        } else if (lay.bpp == 24) {
            for (int x = 0; x < width; ++x, s += 3)
                dst[x] = make_argb(s[2], s[1], s[0]);
        } else if (!lay.masks) {
            // The fourth byte of an uncompressed 32-bit pixel is reserved, not alpha.
            for (int x = 0; x < width; ++x, s += 4)
                dst[x] = make_argb(s[2], s[1], s[0]);
        } else {
            for (int x = 0; x < width; ++x, s += 4) {
                const std::uint32_t w = u32le(s);
                dst[x] = make_argb(w >> lay.red, w >> lay.green, w >> lay.blue,
                                   lay.alpha < 0 ? 0xFF : w >> lay.alpha);
            }
        }
    }
    return 0;
}

} // namespace

int decode_bmp(std::span<const std::uint8_t> data, image& out) {
    memory_source src(data);
    return decode(src, out);
}

int load_bmp(const char* path, image& out) {
    out.clear();
    if (!path) return k_image_bad_argument;
    file_ptr f(open_stream(path, "rb"));
    if (!f) return k_image_open_failed;
    file_source src(f.get());
    if (int r = src.open()) return r;
    return decode(src, out);
}

} // namespace platform
