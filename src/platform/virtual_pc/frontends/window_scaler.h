// Nearest-neighbour scaling of the 320 x 200 indexed screen into a 32-bit
// pixel buffer (the window's surface), only over the part of the screen
// that changed: a frame of the animation touches one or two panels, so
// most presents scale and send a fifth of the window or less.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/virtual_pc/frontends/fit.h"
#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// A rectangle of screen pixels [x0, x1) x [y0, y1); empty when x0 >= x1.
struct screen_rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    friend bool operator==(const screen_rect&, const screen_rect&) = default;
};

// The smallest rectangle holding every pixel that differs between a and b.
screen_rect changed_rect(std::span<const std::uint8_t, video_memory_bytes> a,
                         std::span<const std::uint8_t, video_memory_bytes> b);

// Where the screen rectangle r lands in the picture p (destination pixels,
// widened to whole destination pixels).
struct target_rect {
    int x, y, width, height;
};
target_rect scaled_rect(const screen_rect& r, const placement& p);

// Scales r of the screen into the destination (pixels of 4 bytes, pitch
// bytes a row), at the picture's place p; colours[i] is DAC entry i in the
// destination's pixel format.
void scale_into(std::span<const std::uint8_t, video_memory_bytes> screen, const std::uint32_t (&colours)[256],
                const screen_rect& r, const placement& p, std::uint8_t* destination, int pitch);

}  // namespace virtual_pc
