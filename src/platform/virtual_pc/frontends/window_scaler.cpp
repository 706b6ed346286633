/*
 * Finds what differs between two screens and scales just that part into a 32-bit picture. The box
 * around the differences is in screen pixels; it is widened to whole destination pixels, and these
 * are filled by nearest-neighbour lookup. The comparison sees colour indexes only, so a change of
 * the DAC alone yields an empty box, for which scaling does nothing.
 */
#include "platform/virtual_pc/frontends/window_scaler.h"

#include <algorithm>
#include <cstring>

namespace virtual_pc {

screen_rect changed_rect(std::span<const std::uint8_t, video_memory_bytes> a,
                         std::span<const std::uint8_t, video_memory_bytes> b)
{
    // Starts inside out, so the first differing row sets every edge through min and max.
    screen_rect r{screen_width, screen_height, 0, 0};
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* ra = a.data() + y * screen_width;
        const std::uint8_t* rb = b.data() + y * screen_width;
        if (std::memcmp(ra, rb, screen_width) == 0) continue;
        // The rows are known to differ, so both scans stop at a differing pixel without a bounds
        // check.
        int first = 0, last = screen_width - 1;
        while (ra[first] == rb[first]) ++first;
        while (ra[last] == rb[last]) --last;
        r.x0 = std::min(r.x0, first);
        r.x1 = std::max(r.x1, last + 1);
        r.y0 = std::min(r.y0, y);
        r.y1 = y + 1;
    }
    // Equal screens leave x0 at 320 and x1 at 0; they return the all-zero rectangle, which
    // compares equal to a default one.
    if (r.x0 >= r.x1) return {};
    return r;
}

target_rect scaled_rect(const screen_rect& r, const placement& p)
{
    int x0 = p.left + r.x0 * p.width / screen_width;
    int x1 = p.left + (r.x1 * p.width + screen_width - 1) / screen_width;
    // With p.height 480, screen row 1 gives 480 / 200 = 2 and (960 + 199) / 200 = 5: destination
    // rows 2 to 4. Row 2 shows screen row 0 (2 * 200 / 480), which is why scale_into reads the
    // whole screen and not only r.
    int y0 = p.top + r.y0 * p.height / screen_height;
    int y1 = p.top + (r.y1 * p.height + screen_height - 1) / screen_height;
    return {x0, y0, x1 - x0, y1 - y0};
}

void scale_into(std::span<const std::uint8_t, video_memory_bytes> screen, const std::uint32_t (&colours)[256],
                const screen_rect& r, const placement& p, std::uint8_t* destination, int pitch)
{
    if (r.empty() || p.width <= 0 || p.height <= 0) return;
    target_rect t = scaled_rect(r, p);
    // The screen column of each destination column, and the screen row of
    // each destination row: destination pixel d shows screen pixel
    // (d * 320) / width, the nearest-neighbour rule.
    std::vector<int> source_x(static_cast<std::size_t>(t.width));
    for (int i = 0; i < t.width; ++i) source_x[i] = std::min((t.x + i - p.left) * screen_width / p.width, screen_width - 1);
    int previous_row = -1;
    std::uint8_t* previous = nullptr;
    for (int j = 0; j < t.height; ++j) {
        int sy = std::min((t.y + j - p.top) * screen_height / p.height, screen_height - 1);
        auto* out = destination + static_cast<std::ptrdiff_t>(t.y + j) * pitch + static_cast<std::ptrdiff_t>(t.x) * 4;
        // At height 480, destination rows 0 to 2 all show screen row 0, so two of them are copied
        // from the row just written.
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
