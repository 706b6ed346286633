// A decoded image: what every image reader hands on to the grey conversion.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pack {

// An image someone else holds, lent for as long as the call it is handed
// to lasts: an animation's frame is lent straight from the decoder's canvas,
// so the largest canvas is never held twice.
struct rgba_view {
    int width = 0;
    int height = 0;
    const std::uint8_t* pixels = nullptr;  // 4 bytes a pixel (red, green, blue, alpha), row after row

    std::size_t bytes() const { return std::size_t(width) * std::size_t(height) * 4; }
};

struct rgba_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes a pixel (red, green, blue, alpha), row after row

    rgba_view view() const { return {width, height, pixels.data()}; }
    static rgba_image copy_of(const rgba_view& v) { return {v.width, v.height, {v.pixels, v.pixels + v.bytes()}}; }
};

}  // namespace pack
