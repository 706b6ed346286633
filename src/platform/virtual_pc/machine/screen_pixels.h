// The presented screen as true-colour pixels.
#pragma once
#include <array>
#include <cstdint>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// 320 x 200 pixels, 4 bytes each in memory order red, green, blue, 255.
using rgba_screen = std::array<std::uint8_t, video_memory_bytes * 4>;

void screen_to_rgba(const screen_view& screen, rgba_screen& out);

}  // namespace virtual_pc
