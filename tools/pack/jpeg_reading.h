// JPEG images, read with libjpeg-turbo.
#pragma once
#include "file_io.h"
#include "image_limits.h"
#include "rgba_image.h"

#include <string>

namespace pack {

// Decodes a whole JPEG file held in memory to 8-bit RGB (alpha 255),
// upright as its Exif orientation says, as viewers show it.
// `name` is for messages; a damaged, cut-short or oversized image is a
// failure (status 2).
rgba_image read_jpeg(const std::string& name, const bytes& file, const image_limits& limits);

}  // namespace pack
