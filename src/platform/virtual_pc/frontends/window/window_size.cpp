#include "platform/virtual_pc/frontends/window/window_size.h"

#include <algorithm>

namespace virtual_pc {

pixel_size window_size_for(pixel_size usable_area)
{
    // A sixteenth of the height on every side: room for a title bar and a
    // frame, and the window does not crowd the screen's edges.
    const int margin = usable_area.height / 16;
    const int width = usable_area.width - 2 * margin, height = usable_area.height - 2 * margin;
    // Whole steps of 4 x 3 pixels keep the shape exactly 4:3.
    const int steps = std::max(std::min(width / 4, height / 3), smallest_window.width / 4);
    return {4 * steps, 3 * steps};
}

}  // namespace virtual_pc
