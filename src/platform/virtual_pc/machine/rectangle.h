// A rectangle of screen pixels, window pixels or terminal cells: its top
// left corner and its size, in the same unit; and a size in pixels.
#pragma once

namespace virtual_pc {

struct rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const rectangle&, const rectangle&) = default;
};

// A size in pixels.
struct pixel_size {
    int width = 0, height = 0;
    friend bool operator==(const pixel_size&, const pixel_size&) = default;
};

// The exact 320 x 200 of video memory, one pixel for each byte.
inline constexpr pixel_size video_memory_size{320, 200};

}  // namespace virtual_pc
