/*
 * Reads an image file in two steps, first the signature that decides whether to go on, then the
 * rest up to the size limit. Both reads add to the same buffer, so the data returned starts with
 * the signature bytes.
 */
#include "image_input.h"

#include "failure.h"

#include "native/image_signature.h"

namespace pack {

namespace {

[[noreturn]] void too_large(const std::string& path, const image_limits& limits)
{
    // Shifting by 20 turns bytes into whole MiB, so 67108864 shows as 64.
    throw failure(status_bad_input, path + ": image file larger than plovent-pack reads (" +
                                        std::to_string(limits.file_bytes >> 20) + " MiB)");
}

}  // namespace

image_format format_of(const std::uint8_t* start, std::size_t size)
{
    // Matched by exact spelling; a name not listed below becomes unknown and is refused by
    // read_image_file.
    const std::string_view name = native::image_format_of({start, size});
    if (name == "PNG") return image_format::png;
    if (name == "GIF") return image_format::gif;
    if (name == "JPEG") return image_format::jpeg;
    if (name == "WebP") return image_format::webp;
    if (name == "BMP") return image_format::bmp;
    return image_format::unknown;
}

image_data read_image_file(const std::string& path, const image_limits& limits)
{
    input_file in(path);
    image_data image;
    in.read_more(image.data, native::image_signature_bytes);
    image.format = format_of(image.data.data(), image.data.size());
    switch (image.format) {
    case image_format::png:
    case image_format::gif:
    case image_format::jpeg:
    case image_format::webp: break;
    case image_format::bmp:
        throw failure(status_bad_input, path + ": a BMP image; plovent-pack reads PNG, GIF, JPEG and WebP images");
    case image_format::unknown: throw failure(status_bad_input, path + ": not a PNG, GIF, JPEG or WebP image");
    }
    // A regular file's size is known already, so an oversized one is refused before its contents
    // are read.
    if (in.is_regular() && in.regular_size() > limits.file_bytes) too_large(path, limits);
    // One byte past the limit tells a file that is too large (a pipe or a
    // device has no size to look at beforehand).
    in.read_more(image.data, std::size_t(limits.file_bytes + 1 - image.data.size()));
    // A file of exactly file_bytes passes; the extra byte, if it arrived, fails here.
    if (image.data.size() > limits.file_bytes) too_large(path, limits);
    return image;
}

}  // namespace pack
