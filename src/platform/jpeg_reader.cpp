// JPEG decoding through libjpeg. libjpeg reports errors by calling an exit
// hook that must not return; ours jumps back to the one function that started
// the decode, which then returns a code. That function holds no object with a
// destructor, so the jump skips no clean-up; the libjpeg state lives in the
// caller and is destroyed there on every path.
#include "platform/fs.h"
#include "platform/image.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace platform {
namespace {

// Ceiling for libjpeg's own working memory (coefficient buffers of
// progressive pictures); beyond it the decode fails instead of swapping.
constexpr long k_jpeg_memory_limit = 1L << 30;

struct error_trap {
    jpeg_error_mgr pub; // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
    int code = 0;
};

int code_of_error(int msg_code) {
    switch (msg_code) {
    case JERR_INPUT_EOF:
        return k_image_truncated;
    case JERR_FILE_READ:
        return k_image_io_error;
    case JERR_OUT_OF_MEMORY:
        return k_image_no_memory;
    case JERR_NO_BACKING_STORE: // the working memory limit was reached
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        return k_image_too_large;
    default:
        return k_image_bad_data;
    }
}

[[noreturn]] void fail_with(j_common_ptr cinfo, int code) {
    auto* trap = reinterpret_cast<error_trap*>(cinfo->err);
    trap->code = code;
    std::longjmp(trap->jump, 1);
}

[[noreturn]] void on_error(j_common_ptr cinfo) {
    fail_with(cinfo, code_of_error(cinfo->err->msg_code));
}

// Warnings that mean pixel data is missing or wrong fail the decode: a
// half-grey picture must not be compared or shown as if it were whole.
// Harmless ones (stray bytes between markers, odd header versions) pass.
void on_message(j_common_ptr cinfo, int level) {
    if (level >= 0) return; // trace output
    switch (cinfo->err->msg_code) {
    case JWRN_ARITH_BAD_CODE:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
        fail_with(cinfo, k_image_bad_data);
    default:
        ++cinfo->err->num_warnings;
    }
}

void no_output(j_common_ptr) {}

// Both sources treat the end of the data as an error: libjpeg's own sources
// would pad with an end marker and return a grey-filled picture.
void source_noop(j_decompress_ptr) {}
[[noreturn]] void end_of_data(j_decompress_ptr cinfo) {
    cinfo->err->msg_code = JERR_INPUT_EOF;
    on_error(reinterpret_cast<j_common_ptr>(cinfo));
}

struct memory_source {
    jpeg_source_mgr pub; // first member

    explicit memory_source(std::span<const std::uint8_t> data) : pub{} {
        pub.next_input_byte = data.data();
        pub.bytes_in_buffer = data.size();
        pub.init_source = source_noop;
        pub.fill_input_buffer = [](j_decompress_ptr cinfo) -> boolean { end_of_data(cinfo); };
        pub.skip_input_data = [](j_decompress_ptr cinfo, long count) {
            if (count <= 0) return;
            jpeg_source_mgr* src = cinfo->src;
            if (static_cast<unsigned long>(count) > src->bytes_in_buffer) end_of_data(cinfo);
            src->next_input_byte += count;
            src->bytes_in_buffer -= static_cast<std::size_t>(count);
        };
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = source_noop;
    }
};

struct file_source {
    jpeg_source_mgr pub; // first member
    std::FILE* file;
    JOCTET buffer[16384];

    explicit file_source(std::FILE* f) : pub{}, file(f) {
        pub.init_source = source_noop;
        pub.fill_input_buffer = fill;
        pub.skip_input_data = [](j_decompress_ptr cinfo, long count) {
            if (count <= 0) return;
            jpeg_source_mgr* src = cinfo->src;
            auto left = static_cast<unsigned long>(count);
            while (left > src->bytes_in_buffer) {
                left -= static_cast<unsigned long>(src->bytes_in_buffer);
                fill(cinfo);
            }
            src->next_input_byte += left;
            src->bytes_in_buffer -= static_cast<std::size_t>(left);
        };
        pub.resync_to_restart = jpeg_resync_to_restart;
        pub.term_source = source_noop;
    }

    static boolean fill(j_decompress_ptr cinfo) {
        auto* self = reinterpret_cast<file_source*>(cinfo->src);
        std::size_t got = std::fread(self->buffer, 1, sizeof self->buffer, self->file);
        if (got == 0) {
            if (std::ferror(self->file)) {
                cinfo->err->msg_code = JERR_FILE_READ;
                on_error(reinterpret_cast<j_common_ptr>(cinfo));
            }
            end_of_data(cinfo);
        }
        self->pub.next_input_byte = self->buffer;
        self->pub.bytes_in_buffer = got;
        return TRUE;
    }
};

// The libjpeg state of one decode; destroyed on every path.
struct decoder {
    jpeg_decompress_struct cinfo{};
    error_trap trap;

    decoder() {
        cinfo.err = jpeg_std_error(&trap.pub);
        trap.pub.error_exit = on_error;
        trap.pub.emit_message = on_message;
        trap.pub.output_message = no_output;
    }
    ~decoder() { jpeg_destroy_decompress(&cinfo); } // safe on a never-created state
    decoder(const decoder&) = delete;
    decoder& operator=(const decoder&) = delete;
};

void convert_row(const JSAMPLE* s, std::uint32_t* d, JDIMENSION width, J_COLOR_SPACE space,
                 bool adobe_cmyk) {
    switch (space) {
    case JCS_GRAYSCALE:
        for (JDIMENSION x = 0; x < width; ++x)
            d[x] = make_argb(s[x], s[x], s[x]);
        break;
    case JCS_CMYK:
        for (JDIMENSION x = 0; x < width; ++x, s += 4) {
            // Adobe's writers store the inks inverted (255 = no ink).
            unsigned c = s[0], m = s[1], y = s[2], k = s[3];
            if (!adobe_cmyk) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
            d[x] = make_argb((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
        }
        break;
    default:
        for (JDIMENSION x = 0; x < width; ++x, s += 3)
            d[x] = make_argb(s[0], s[1], s[2]);
        break;
    }
}

// One header read (out == nullptr) or decode. A libjpeg error jumps back into
// this function; it therefore owns nothing that needs a destructor.
int run(decoder& d, jpeg_source_mgr* src, int denominator, int* width, int* height, image* out) {
    if (setjmp(d.trap.jump)) return d.trap.code;
    jpeg_decompress_struct& c = d.cinfo;
    jpeg_create_decompress(&c);
    c.mem->max_memory_to_use = k_jpeg_memory_limit;
    c.src = src;
    jpeg_read_header(&c, TRUE);

    switch (c.jpeg_color_space) {
    case JCS_GRAYSCALE:
        c.out_color_space = JCS_GRAYSCALE;
        break;
    case JCS_CMYK:
    case JCS_YCCK:
        c.out_color_space = JCS_CMYK;
        break;
    case JCS_UNKNOWN: // two or five and more components: no colour meaning
        return k_image_unsupported;
    default:
        c.out_color_space = JCS_RGB;
        break;
    }
    c.scale_num = 1;
    c.scale_denom = static_cast<unsigned>(denominator);
    jpeg_calc_output_dimensions(&c);
    if (width) *width = static_cast<int>(c.output_width);
    if (height) *height = static_cast<int>(c.output_height);
    if (!out) return 0; // the size alone has no limit: nothing is allocated
    if (std::int64_t{c.output_width} * c.output_height > k_image_max_pixels)
        return k_image_too_large;

    if (int r = out->reset(static_cast<int>(c.output_width), static_cast<int>(c.output_height)))
        return r;
    jpeg_start_decompress(&c);
    JSAMPARRAY line = (*c.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c), JPOOL_IMAGE,
                                             c.output_width * c.output_components, 1);
    const bool adobe_cmyk = c.saw_Adobe_marker;
    while (c.output_scanline < c.output_height) {
        const JDIMENSION y = c.output_scanline;
        if (jpeg_read_scanlines(&c, line, 1) != 1) return k_image_bad_data;
        convert_row(line[0], out->row(static_cast<int>(y)), c.output_width, c.out_color_space,
                    adobe_cmyk);
    }
    jpeg_finish_decompress(&c);
    return 0;
}

bool valid_denominator(int d) {
    return d == 1 || d == 2 || d == 4 || d == 8;
}

struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

int run_on_file(const char* path, int denominator, int* width, int* height, image* out) {
    if (!path || !valid_denominator(denominator)) return k_image_bad_argument;
    std::unique_ptr<std::FILE, file_closer> f(open_stream(path, "rb"));
    if (!f) return k_image_open_failed;
    auto src = std::make_unique<file_source>(f.get());
    decoder d;
    int r = run(d, &src->pub, denominator, width, height, out);
    if (r && out) out->clear();
    return r;
}

int run_on_memory(std::span<const std::uint8_t> data, int denominator, int* width, int* height,
                  image* out) {
    if (!valid_denominator(denominator)) return k_image_bad_argument;
    memory_source src(data);
    decoder d;
    int r = run(d, &src.pub, denominator, width, height, out);
    if (r && out) out->clear();
    return r;
}

} // namespace

int jpeg_size(std::span<const std::uint8_t> data, int denominator, int& width, int& height) {
    width = height = 0;
    return run_on_memory(data, denominator, &width, &height, nullptr);
}

int load_jpeg_size(const char* path, int denominator, int& width, int& height) {
    width = height = 0;
    return run_on_file(path, denominator, &width, &height, nullptr);
}

int decode_jpeg(std::span<const std::uint8_t> data, int denominator, image& out) {
    out.clear();
    return run_on_memory(data, denominator, nullptr, nullptr, &out);
}

int load_jpeg(const char* path, int denominator, image& out) {
    out.clear();
    return run_on_file(path, denominator, nullptr, nullptr, &out);
}

} // namespace platform
