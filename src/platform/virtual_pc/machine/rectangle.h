// A rectangle of screen pixels, window pixels or terminal cells: its top
// left corner and its size, in the same unit.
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

}  // namespace virtual_pc
