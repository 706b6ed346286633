#include "png_reading.h"

#include "failure.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

namespace pack {

namespace {

// Ancillary chunks that change nothing plovent-pack shows. They are skipped
// unread, so a chunk claiming gigabytes costs nothing: text, palettes
// suggested for other displays, colour profiles, histograms, times, sizes.
constexpr png_byte skipped_chunks[] = "tEXt\0zTXt\0iTXt\0sPLT\0iCCP\0eXIf\0hIST\0tIME\0pHYs\0oFFs\0pCAL\0sCAL\0sTER\0";

// What a chunk that is still read may hold (a palette, transparency,
// gamma), and how many unknown chunks may be kept: far above any real file.
constexpr png_alloc_size_t largest_chunk = 1 << 20;
constexpr png_uint_32 most_kept_chunks = 100;

// libpng reports errors by calling on_error, which must not return; it
// jumps back to the setjmp of the step that was running. Nothing with a
// destructor lives between the two, so nothing is skipped.
struct reading {
    const bytes* file = nullptr;
    std::size_t at = 0;
    // Once the last row is in place, libpng would go on to inflate whatever
    // the image data holds after it, gigabytes of it if the file says so.
    // A read at that point (past the last of an interlaced image's seven
    // passes, or past the last row of one that is not) ends the reading.
    bool reading_rows = false;
    png_uint_32 height = 0;
    bool complete = false;  // every row is in place; what follows is not wanted
    std::jmp_buf back;
    char message[200] = "";
};

void on_error(png_structp png, png_const_charp message)
{
    auto* r = static_cast<reading*>(png_get_error_ptr(png));
    std::snprintf(r->message, sizeof r->message, "%s", message);
    std::longjmp(r->back, 1);
}

void on_warning(png_structp, png_const_charp) {}

void read_bytes(png_structp png, png_bytep out, std::size_t count)
{
    auto* r = static_cast<reading*>(png_get_io_ptr(png));
    if (r->reading_rows && (png_get_current_pass_number(png) >= 7 || png_get_current_row_number(png) >= r->height)) {
        r->complete = true;
        std::longjmp(r->back, 1);
    }
    if (count > r->file->size() - r->at) png_error(png, "the file ends before the image does");
    std::memcpy(out, r->file->data() + r->at, count);
    r->at += count;
}

// Reads up to the image data, and sets the output to 8-bit RGBA, grey and
// palette images expanded, 16-bit channels scaled, as sRGB where the file
// says its gamma.
bool read_header(png_structp png, png_infop info, reading& r)
{
    if (setjmp(r.back)) return false;
    png_set_read_fn(png, &r, read_bytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skipped_chunks, int(sizeof skipped_chunks / 5));
    png_set_chunk_malloc_max(png, largest_chunk);
    png_set_chunk_cache_max(png, most_kept_chunks);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Shown as sRGB: a file of another gamma is converted, one of none is
    // taken as sRGB already. Alpha stays straight (not premultiplied).
    png_set_alpha_mode(png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return true;
}

// Reads the rows, and nothing after them: data past the image (any amount
// of it, compressed or not) is never looked at.
bool read_rows(png_structp png, png_bytepp rows, reading& r)
{
    if (setjmp(r.back)) return r.complete;
    r.reading_rows = true;
    png_read_image(png, rows);
    return true;
}

struct png_reader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    reading state;
    png_reader()
    {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
        if (png) info = png_create_info_struct(png);
        if (!png || !info) throw std::bad_alloc();
    }
    ~png_reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Frees what libpng holds for an image that was begun but not finished.
struct png_image_holder {
    png_image image{};
    png_image_holder() { image.version = PNG_IMAGE_VERSION; }
    ~png_image_holder() { png_image_free(&image); }
};

}  // namespace

rgba_image read_png(const std::string& name, const bytes& file, const image_limits& limits)
{
    png_reader reader;
    reader.state.file = &file;
    const auto cannot_decode = [&] {
        throw failure(status_bad_input, name + ": cannot decode PNG image: " + reader.state.message);
    };
    if (!read_header(reader.png, reader.info, reader.state)) cannot_decode();
    // The size is checked before any pixel memory is taken.
    check_image_size(name, png_get_image_width(reader.png, reader.info), png_get_image_height(reader.png, reader.info),
                     limits);
    rgba_image out{
        int(png_get_image_width(reader.png, reader.info)), int(png_get_image_height(reader.png, reader.info)), {}};
    const std::size_t stride = std::size_t(out.width) * 4;
    if (png_get_rowbytes(reader.png, reader.info) != stride) {
        std::snprintf(reader.state.message, sizeof reader.state.message, "unexpected row size");
        cannot_decode();
    }
    reader.state.height = png_uint_32(out.height);
    out.pixels.resize(stride * std::size_t(out.height));
    std::vector<png_bytep> rows(std::size_t(out.height));
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = out.pixels.data() + y * stride;
    if (!read_rows(reader.png, rows.data(), reader.state)) cannot_decode();
    return out;
}

bytes grey_png(int width, int height, const std::uint8_t* pixels)
{
    png_image_holder png;
    png.image.width = png_uint_32(width);
    png.image.height = png_uint_32(height);
    png.image.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png.image, size, 0, pixels, 0, nullptr))
        throw failure(status_write_failed, std::string("cannot encode PNG: ") + png.image.message);
    bytes out(size);
    if (!png_image_write_to_memory(&png.image, out.data(), &size, 0, pixels, 0, nullptr))
        throw failure(status_write_failed, std::string("cannot encode PNG: ") + png.image.message);
    out.resize(size);
    return out;
}

}  // namespace pack
