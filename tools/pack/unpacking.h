// Writes each frame of a picture file as a PNG, for looking at it.
#pragma once
#include "grey_conversion.h"

#include <string>

namespace pack {

// Writes DIR/frame00.png .. DIR/frame11.png (DIR is made if missing), grey
// index i shown as grey i * 255 / 63, rounded. Indices above 63 are not grey
// in the player's palette; they are shown as white, with a note on stderr.
// Square pixels: each frame pixel for pixel, 128 x 120; tall: as the display
// shows the frame, 128 x 144 (its pixels are 6/5 as tall as wide).
void unpack_picture_file(const std::string& picture_path, const std::string& directory, pixel_shape shape);

}  // namespace pack
