// What the window front end is asked for, and what it needs to know of the
// windowing system.
#pragma once
#include "platform/virtual_pc/machine/rectangle.h"

namespace virtual_pc {

// The largest window side asked for (SDL's and X's limits are near it).
inline constexpr int max_window_side = 16384;

// The window: a given size, the whole screen, or (neither) the largest
// 4:3 size that fits the display.
struct window_request {
    pixel_size size;  // 0 x 0: fit the display
    bool fullscreen = false;
};

// What the environment says about the windowing system.
struct window_system {
    bool has_display = false;    // DISPLAY or WAYLAND_DISPLAY is set
    bool driver_chosen = false;  // SDL_VIDEODRIVER is set
};

struct window_options {
    window_request request;  // PLOVENT_WINDOW
    window_system system;
};

}  // namespace virtual_pc
