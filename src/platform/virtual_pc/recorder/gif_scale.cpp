#include "platform/virtual_pc/recorder/gif_scale.h"

namespace virtual_pc {
namespace {

// The first recorded position whose source position is at least p, for
// sources of `from` positions recorded as `to`: ceil(p * to / from).
int first_showing(int p, int to, int from) { return (p * to + from - 1) / from; }

}  // namespace

gif_scale::gif_scale(pixel_size size) : size_(size), columns_(static_cast<std::size_t>(size.width))
{
    for (int x = 0; x < size_.width; ++x) columns_[static_cast<std::size_t>(x)] = x * screen_width / size_.width;
}

rectangle gif_scale::scaled(const rectangle& area) const
{
    if (area.empty()) return {};
    const int left = first_showing(area.left, size_.width, screen_width);
    const int right = first_showing(area.left + area.width, size_.width, screen_width);
    const int top = first_showing(area.top, size_.height, screen_height);
    const int bottom = first_showing(area.top + area.height, size_.height, screen_height);
    return {left, top, right - left, bottom - top};
}

}  // namespace virtual_pc
