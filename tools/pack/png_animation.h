// Tells an animated PNG (APNG) from a still one by its chunks. libpng
// reads only a PNG's still image, which in an animated PNG is its first
// frame or an image shown only where animation is not supported.
#pragma once
#include "file_io.h"

namespace pack {

enum class png_animation {
    none,                  // a still PNG
    first_frame_is_image,  // animated, and the still image is its first frame
    image_is_not_a_frame,  // animated, with a still image that is none of its frames
};

// Walks the chunk headers up to the image data; a PNG too damaged to walk
// counts as still (libpng then says what is wrong with it).
png_animation animation_of_png(const bytes& file);

}  // namespace pack
