#include "platform/virtual_pc/machine/fit.h"

#include <algorithm>

namespace virtual_pc {

rectangle fit_4_3(int area_width, int area_height, int unit_width, int unit_height)
{
    area_width = std::max(area_width, 1);
    area_height = std::max(area_height, 1);
    unit_width = std::max(unit_width, 1);
    unit_height = std::max(unit_height, 1);
    // 4:3 on screen: width * unit_width * 3 == height * unit_height * 4.
    // Try the full width, rounding the height to the nearest unit; when that
    // is too tall, take the full height instead.
    long long w = area_width;
    long long h = (w * unit_width * 3 * 2 + 4LL * unit_height) / (8LL * unit_height);
    if (h > area_height) {
        h = area_height;
        w = (h * unit_height * 4 * 2 + 3LL * unit_width) / (6LL * unit_width);
        w = std::min<long long>(w, area_width);
    }
    w = std::max<long long>(w, 1);
    h = std::max<long long>(h, 1);
    return rectangle{static_cast<int>((area_width - w) / 2), static_cast<int>((area_height - h) / 2),
                     static_cast<int>(w), static_cast<int>(h)};
}

}  // namespace virtual_pc
