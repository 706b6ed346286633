#include "jpeg_reading.h"

#include "failure.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace pack {

namespace {

// A progressive JPEG may hold any number of scans, each a pass over the
// whole image; real encoders write about ten. Past this many the file is
// made to cost time, not to show a picture.
constexpr int most_scans = 100;

// The library reports errors by calling error_exit, which must not return;
// it jumps back to the setjmp in decode(). Nothing with a destructor lives
// between the two, so nothing is skipped.
struct error_handler {
    jpeg_error_mgr library{};
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX] = "";
};

void on_error(j_common_ptr info)
{
    auto* handler = reinterpret_cast<error_handler*>(info->err);
    (*info->err->format_message)(info, handler->message);
    std::longjmp(handler->back, 1);
}

// Warnings are not printed. A file cut short is an error, not a warning:
// the library would fill the missing rows with grey.
void on_message(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) on_error(info);
}

struct progress_counter {
    jpeg_progress_mgr library{};
    error_handler* errors = nullptr;
};

void on_progress(j_common_ptr info)
{
    auto* progress = reinterpret_cast<progress_counter*>(info->progress);
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number > most_scans) {
        std::snprintf(progress->errors->message, sizeof progress->errors->message, "more than %d scans", most_scans);
        std::longjmp(progress->errors->back, 1);
    }
}

// Adobe writes CMYK inverted (0 is full ink); others write it plain.
void cmyk_to_rgba(std::uint8_t* row, int width, bool inverted)
{
    for (int x = width - 1; x >= 0; --x) {
        const std::uint8_t* cmyk = row + std::size_t(x) * 4;
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        std::uint8_t* rgba = row + std::size_t(x) * 4;
        rgba[0] = std::uint8_t((c * k + 127) / 255);
        rgba[1] = std::uint8_t((m * k + 127) / 255);
        rgba[2] = std::uint8_t((y * k + 127) / 255);
        rgba[3] = 255;
    }
}

// Plain C-style steps so that longjmp crosses no C++ object. Returns false
// with handler.message set on an error.
bool read_header(jpeg_decompress_struct& info, error_handler& handler, const bytes& file)
{
    if (setjmp(handler.back)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) info.out_color_space = JCS_CMYK;
    else info.out_color_space = JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&info);
    return true;
}

bool read_pixels(jpeg_decompress_struct& info, error_handler& handler, std::uint8_t* pixels)
{
    if (setjmp(handler.back)) return false;
    jpeg_start_decompress(&info);
    const std::size_t stride = std::size_t(info.output_width) * 4;
    const bool cmyk = info.out_color_space == JCS_CMYK;
    const bool inverted = info.saw_Adobe_marker;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) cmyk_to_rgba(row, int(info.output_width), inverted);
    }
    jpeg_finish_decompress(&info);
    return true;
}

struct decompressor {
    jpeg_decompress_struct info{};
    error_handler errors;
    progress_counter progress;
    decompressor()
    {
        info.err = jpeg_std_error(&errors.library);
        errors.library.error_exit = on_error;
        errors.library.emit_message = on_message;
        progress.library.progress_monitor = on_progress;
        progress.errors = &errors;
    }
    ~decompressor() { jpeg_destroy_decompress(&info); }
};

}  // namespace

rgba_image read_jpeg(const std::string& name, const bytes& file, const image_limits& limits)
{
    decompressor jpeg;
    const auto cannot_decode = [&] {
        throw failure(status_bad_input, name + ": cannot decode JPEG image: " + jpeg.errors.message);
    };
    if (!read_header(jpeg.info, jpeg.errors, file)) cannot_decode();
    jpeg.info.progress = &jpeg.progress.library;
    check_image_size(name, jpeg.info.output_width, jpeg.info.output_height, limits);
    rgba_image out{int(jpeg.info.output_width), int(jpeg.info.output_height), {}};
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    if (!read_pixels(jpeg.info, jpeg.errors, out.pixels.data())) cannot_decode();
    return out;
}

}  // namespace pack
