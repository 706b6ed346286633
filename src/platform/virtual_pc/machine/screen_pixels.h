// The presented screen as true-colour pixels, and a fingerprint of it.
#pragma once
#include <array>
#include <cstdint>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// 320 x 200 pixels, 4 bytes each in memory order red, green, blue, 255.
using rgba_screen = std::array<std::uint8_t, video_memory_bytes * 4>;

void screen_to_rgba(const screen_view& screen, rgba_screen& out);

// A 64-bit fingerprint of the columns [x0, x1) of video memory (all rows)
// and the DAC: equal contents give equal values; different ones, in
// practice, different values.
std::uint64_t columns_fingerprint(const screen_view& screen, int x0, int x1);

// The same of the area [x0, x1) x [y0, y1) of video memory and the DAC.
std::uint64_t area_fingerprint(const screen_view& screen, int x0, int y0, int x1, int y1);

}  // namespace virtual_pc
