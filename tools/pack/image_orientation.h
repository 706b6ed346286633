// The eight ways a camera may store a picture (its Exif orientation): as
// shown, mirrored, turned by a half or a quarter turn, or both. A reader
// places each stored row where it lies in the upright picture, so turning
// a picture takes no second copy of it.
#pragma once
#include "rgba_image.h"

#include <cstdint>

namespace pack {

// 1 as shown; 2 mirrored left to right; 3 turned a half turn; 4 mirrored
// top to bottom; 5 mirrored along the diagonal from the top left; 6 to be
// turned a quarter turn clockwise; 7 mirrored along the other diagonal;
// 8 to be turned a quarter turn anticlockwise. Anything else counts as 1.
using orientation = int;

// The upright picture's size for a stored width x height: 5 to 8 swap them.
rgba_image upright_image(int stored_width, int stored_height, orientation o);

// Copies stored row `y` (stored_width RGBA pixels) into its place in
// `upright`, which upright_image made for the same stored size.
void place_stored_row(const std::uint8_t* row, int y, int stored_width, int stored_height, orientation o,
                      rgba_image& upright);

}  // namespace pack
