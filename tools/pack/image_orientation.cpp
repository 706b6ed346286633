#include "image_orientation.h"

#include <cstring>

namespace pack {

namespace {

bool swaps_sides(orientation o) { return o >= 5 && o <= 8; }

}  // namespace

rgba_image upright_image(int stored_width, int stored_height, orientation o)
{
    rgba_image out;
    out.width = swaps_sides(o) ? stored_height : stored_width;
    out.height = swaps_sides(o) ? stored_width : stored_height;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height) * 4);
    return out;
}

void place_stored_row(const std::uint8_t* row, int y, int stored_width, int stored_height, orientation o,
                      rgba_image& upright)
{
    // Where the row's first pixel lands (column, row of the upright
    // picture), and which way each next pixel of the row goes there.
    const long long w = stored_width, h = stored_height, across = 1, down = upright.width;
    long long column = 0, line = 0, step = across;
    switch (o) {
    case 2: column = w - 1, line = y, step = -across; break;
    case 3: column = w - 1, line = h - 1 - y, step = -across; break;
    case 4: column = 0, line = h - 1 - y, step = across; break;
    case 5: column = y, line = 0, step = down; break;
    case 6: column = h - 1 - y, line = 0, step = down; break;
    case 7: column = h - 1 - y, line = w - 1, step = -down; break;
    case 8: column = y, line = w - 1, step = -down; break;
    default: column = 0, line = y, step = across; break;
    }
    std::uint8_t* const pixels = upright.pixels.data();
    long long at = line * upright.width + column;
    if (step == across) {
        std::memcpy(pixels + at * 4, row, std::size_t(w) * 4);
        return;
    }
    for (long long x = 0; x < w; ++x, at += step) std::memcpy(pixels + at * 4, row + x * 4, 4);
}

}  // namespace pack
