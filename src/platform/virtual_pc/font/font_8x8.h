// The 8 x 8 text font of the virtual PC's mode 13h teletype: all 256 CP437
// characters, drawn for this project. Row 0 is the top row; bit 7 of a row
// byte is the leftmost pixel.
#pragma once
#include <cstdint>

namespace virtual_pc {
extern const std::uint8_t font_8x8[256][8];
}
