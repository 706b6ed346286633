// The size the window opens at: the largest 4:3 size that fits the
// display's usable area (the screen less panels and docks) with a margin
// around it for the window's frame and title, and never below 320 x 240,
// so it opens even on a display smaller than that.
#pragma once
#include "platform/virtual_pc/machine/rectangle.h"

namespace virtual_pc {

inline constexpr pixel_size smallest_window{320, 240};
// When the display's area cannot be read.
inline constexpr pixel_size usual_window{640, 480};

pixel_size window_size_for(pixel_size usable_area);

}  // namespace virtual_pc
