// The orientation tag of a JPEG's Exif data, read with libexif.
#pragma once
#include "image_orientation.h"

#include <cstddef>
#include <cstdint>

namespace pack {

// Whether an APP1 segment's data (after its length) is Exif data.
bool is_exif_segment(const std::uint8_t* data, std::size_t size);

// The Orientation (1 to 8) that Exif data gives its picture, from the
// segment's data, "Exif\0\0" first. Exif that is damaged, holds no such tag
// or a value outside 1 to 8 gives 1: the picture is taken as stored, as
// viewers take it.
orientation exif_orientation(const std::uint8_t* data, std::size_t size);

}  // namespace pack
