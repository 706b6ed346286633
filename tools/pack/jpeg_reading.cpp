#include "jpeg_reading.h"

#include "exif_orientation.h"
#include "failure.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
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

// Warnings are not printed. Those that say the data is damaged are errors,
// not warnings: the library would go on, filling what it lost with grey or
// with garbage, and the picture would pack without a word. A file cut short
// is one of them.
// (The arithmetic decoder's own warning is not among the codes jerror.h
// declares here: it is told by its text, as every "Corrupt JPEG data" is.)
bool says_the_data_is_damaged(j_common_ptr info)
{
    switch (info->err->msg_code) {
    case JWRN_BOGUS_PROGRESSION:
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_JPEG_EOF:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL: return true;
    default: break;
    }
    char message[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, message);
    return std::strncmp(message, "Corrupt JPEG data", 17) == 0;
}

void on_message(j_common_ptr info, int level)
{
    if (level < 0 && says_the_data_is_damaged(info)) on_error(info);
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

// Where the first Exif segment lies in the file, if there is one.
struct exif_place {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Reads an APP1 segment's length and skips it, noting where the first
// Exif segment's data lies. The source is the whole file in memory, so the
// place is a span of it: nothing is copied, and a file of a million APP1
// segments costs nothing to keep.
boolean on_app1(j_decompress_ptr info)
{
    jpeg_source_mgr* source = info->src;
    unsigned length = 0;
    for (int i = 0; i < 2; ++i) {
        if (source->bytes_in_buffer == 0 && !source->fill_input_buffer(info)) return FALSE;
        length = length << 8 | *source->next_input_byte++;
        --source->bytes_in_buffer;
    }
    if (length <= 2) return TRUE;
    const std::size_t size = length - 2;
    auto* exif = static_cast<exif_place*>(info->client_data);
    if (!exif->data && size <= source->bytes_in_buffer && is_exif_segment(source->next_input_byte, size))
        *exif = {source->next_input_byte, size};
    source->skip_input_data(info, long(size));
    return TRUE;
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
    jpeg_set_marker_processor(&info, JPEG_APP0 + 1, on_app1);
    jpeg_read_header(&info, TRUE);
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) info.out_color_space = JCS_CMYK;
    else info.out_color_space = JCS_EXT_RGBA;
    jpeg_calc_output_dimensions(&info);
    return true;
}

// Each row is decoded into `row` and placed where the orientation puts it.
bool read_pixels(jpeg_decompress_struct& info, error_handler& handler, std::uint8_t* row, orientation o,
                 rgba_image& upright)
{
    if (setjmp(handler.back)) return false;
    jpeg_start_decompress(&info);
    const bool cmyk = info.out_color_space == JCS_CMYK;
    const bool inverted = info.saw_Adobe_marker;
    const int width = int(info.output_width), height = int(info.output_height);
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) cmyk_to_rgba(row, width, inverted);
        place_stored_row(row, y, width, height, o, upright);
    }
    jpeg_finish_decompress(&info);
    return true;
}

struct decompressor {
    jpeg_decompress_struct info{};
    error_handler errors;
    progress_counter progress;
    exif_place exif;
    decompressor()
    {
        info.err = jpeg_std_error(&errors.library);
        info.client_data = &exif;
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
        if (jpeg.errors.library.msg_code == JERR_OUT_OF_MEMORY) throw std::bad_alloc();
        throw failure(status_bad_input, name + ": cannot decode JPEG image: " + jpeg.errors.message);
    };
    if (!read_header(jpeg.info, jpeg.errors, file)) cannot_decode();
    jpeg.info.progress = &jpeg.progress.library;
    check_image_size(name, jpeg.info.output_width, jpeg.info.output_height, limits);
    const orientation o = jpeg.exif.data ? exif_orientation(jpeg.exif.data, jpeg.exif.size) : 1;
    rgba_image out = upright_image(int(jpeg.info.output_width), int(jpeg.info.output_height), o);
    std::vector<std::uint8_t> row(std::size_t(jpeg.info.output_width) * 4);
    if (!read_pixels(jpeg.info, jpeg.errors, row.data(), o, out)) cannot_decode();
    return out;
}

}  // namespace pack
