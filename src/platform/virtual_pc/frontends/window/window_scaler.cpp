/*
 * Turns part of the indexed screen into 32-bit pixels of a picture of another size. The part is
 * first rounded outward to whole destination pixels, then each of those looks up the screen pixel
 * it shows and that pixel's colour. Nothing is kept between calls, and writes are not clipped to
 * the destination, so the picture p must lie inside it.
 */
#include "platform/virtual_pc/frontends/window/window_scaler.h"

#include <algorithm>
#include <cstring>

namespace virtual_pc {

rectangle scaled_rect(const rectangle& r, const rectangle& p)
{
    // The near edge rounds down and the far edge up: with p.width 500, screen column 1 alone gives
    // 500 / 320 = 1 and (1000 + 319) / 320 = 4, so destination columns 1 to 3.
    int x0 = p.left + r.left * p.width / screen_width;
    int x1 = p.left + ((r.left + r.width) * p.width + screen_width - 1) / screen_width;
    int y0 = p.top + r.top * p.height / screen_height;
    int y1 = p.top + ((r.top + r.height) * p.height + screen_height - 1) / screen_height;
    return {x0, y0, x1 - x0, y1 - y0};
}

void scale_into(std::span<const std::uint8_t, video_memory_bytes> screen, const std::uint32_t (&colours)[256],
                const rectangle& r, const rectangle& p, std::uint8_t* destination, int pitch)
{
    if (r.empty() || p.width <= 0 || p.height <= 0) return;
    rectangle t = scaled_rect(r, p);
    // The screen column of each destination column, and the screen row of
    // each destination row: destination pixel d shows screen pixel
    // (d * 320) / width, the nearest-neighbour rule.
    std::vector<int> source_x(static_cast<std::size_t>(t.width));
    for (int i = 0; i < t.width; ++i) source_x[i] = std::min((t.left + i - p.left) * screen_width / p.width, screen_width - 1);
    // No row is -1, so the first pass takes the lookup branch and previous is set before it is
    // read.
    int previous_row = -1;
    std::uint8_t* previous = nullptr;
    for (int j = 0; j < t.height; ++j) {
        int sy = std::min((t.top + j - p.top) * screen_height / p.height, screen_height - 1);
        auto* out = destination + static_cast<std::ptrdiff_t>(t.top + j) * pitch + static_cast<std::ptrdiff_t>(t.left) * 4;
        if (sy == previous_row) {
            std::memcpy(out, previous, static_cast<std::size_t>(t.width) * 4);  // a repeated row
        } else {
            const std::uint8_t* row = screen.data() + sy * screen_width;
            auto* px = reinterpret_cast<std::uint32_t*>(out);
            for (int i = 0; i < t.width; ++i) px[i] = colours[row[source_x[i]]];
        }
        previous_row = sy;
        previous = out;
    }
}

}  // namespace virtual_pc
