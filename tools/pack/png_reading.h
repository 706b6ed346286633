// PNG images, read with libpng.
#pragma once
#include "file_io.h"
#include "image_limits.h"
#include "rgba_image.h"

#include <string>

namespace pack {

// Decodes a whole PNG file held in memory, converted to 8-bit sRGB with
// alpha. `name` is for messages; a damaged or oversized image is a failure
// (status 2).
rgba_image read_png(const std::string& name, const bytes& file, const image_limits& limits);

// Encodes 8-bit grey pixels, row after row, as a PNG file.
bytes grey_png(int width, int height, const std::uint8_t* pixels);

}  // namespace pack
