// Reads an image file for decoding: its signature first, so that a file
// that is no image (or /dev/zero) is refused after a few bytes, and then
// the rest, only up to the file size limit.
#pragma once
#include "file_io.h"
#include "image_limits.h"

#include <string>

namespace pack {

// Which kind of image a file is, told by its first bytes alone.
enum class image_format { png, gif, jpeg, webp, bmp, unknown };
image_format format_of(const std::uint8_t* start, std::size_t size);

struct image_data {
    image_format format = image_format::unknown;  // PNG, GIF, JPEG or WebP
    bytes data;                                   // the whole file
};

// A failure (status 2) naming the file if it cannot be read, is not a PNG,
// GIF, JPEG or WebP image, or is larger than the limit.
image_data read_image_file(const std::string& path, const image_limits& limits);

}  // namespace pack
