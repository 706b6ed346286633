// A decoded image: what every image reader hands on to the grey conversion.
#pragma once
#include <cstdint>
#include <vector>

namespace pack {

struct rgba_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes a pixel (red, green, blue, alpha), row after row
};

}  // namespace pack
