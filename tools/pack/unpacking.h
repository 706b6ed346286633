// Writes each frame of a picture file as a PNG, for looking at it.
#pragma once
#include <string>

namespace pack {

// Writes DIR/frame00.png .. DIR/frame11.png (DIR is made if missing), grey
// index i shown as grey i * 255 / 63, rounded. Indices above 63 are not grey
// in the player's palette; they are shown as white, with a note on stderr.
void unpack_picture_file(const std::string& picture_path, const std::string& directory);

}  // namespace pack
