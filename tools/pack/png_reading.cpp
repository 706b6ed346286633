#include "png_reading.h"

#include "failure.h"

#include <png.h>

namespace pack {

namespace {

// Frees what libpng holds for an image that was begun but not finished.
struct png_image_holder {
    png_image image{};
    png_image_holder() { image.version = PNG_IMAGE_VERSION; }
    ~png_image_holder() { png_image_free(&image); }
};

[[noreturn]] void cannot_decode(const std::string& name, const png_image& image)
{
    throw failure(status_bad_input, name + ": cannot decode PNG image: " + image.message);
}

}  // namespace

rgba_image read_png(const std::string& name, const bytes& file, const image_limits& limits)
{
    // The simplified interface reports errors through the image instead of
    // jumping out of the caller, and reads only the header here, so the
    // size is checked before any pixel memory is taken.
    png_image_holder png;
    if (!png_image_begin_read_from_memory(&png.image, file.data(), file.size())) cannot_decode(name, png.image);
    check_image_size(name, png.image.width, png.image.height, limits);
    png.image.format = PNG_FORMAT_RGBA;
    rgba_image out{int(png.image.width), int(png.image.height), {}};
    out.pixels.resize(PNG_IMAGE_SIZE(png.image));
    if (!png_image_finish_read(&png.image, nullptr, out.pixels.data(), 0, nullptr)) cannot_decode(name, png.image);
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
