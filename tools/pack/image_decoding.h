// Reads the pictures to pack: twelve image files in order, or one animated
// GIF whose first twelve frames are used. PNG, GIF and JPEG are accepted.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace pack {

struct rgba_image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes a pixel (red, green, blue, alpha), row after row
};

// Exactly twelve images, or a failure (status 2) that names the bad input.
std::vector<rgba_image> decode_twelve_images(const std::vector<std::string>& paths);

}  // namespace pack
