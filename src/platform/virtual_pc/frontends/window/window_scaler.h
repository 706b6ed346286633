// Nearest-neighbour scaling of the 320 x 200 indexed screen into a 32-bit
// pixel buffer (the window's surface), only over the part of the screen
// that changed: a frame of the animation touches one or two panels, so
// most presents scale and send a fifth of the window or less.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/virtual_pc/machine/fit.h"
#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/machine/rectangle.h"

namespace virtual_pc {

// Where the screen rectangle r lands in the picture p (destination pixels,
// widened to whole destination pixels).
rectangle scaled_rect(const rectangle& r, const rectangle& p);

// Scales r of the screen into the destination (pixels of 4 bytes, pitch
// bytes a row), at the picture's place p; colours[i] is DAC entry i in the
// destination's pixel format.
void scale_into(std::span<const std::uint8_t, video_memory_bytes> screen, const std::uint32_t (&colours)[256],
                const rectangle& r, const rectangle& p, std::uint8_t* destination, int pitch);

}  // namespace virtual_pc
