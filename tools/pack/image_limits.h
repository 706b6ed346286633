// How much of an image plovent-pack is willing to read. A frame is only
// 128 x 120, so these bounds are far above any useful input; they are there
// so that a small file cannot make the tool take gigabytes or minutes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pack {

struct image_limits {
    std::uint64_t file_bytes = 256ull << 20;  // the image file itself
    int side = 16384;                         // width and height, each
    std::uint64_t pixels = 40'000'000;        // width * height of one image or animation canvas
    // An animated WebP: its frames, and the canvas pixels composed for the
    // frames needed (its decoder composes every frame on the whole canvas).
    std::uint64_t frames = 100'000;
    std::uint64_t composed_pixels = 2'000'000'000;
};

// A failure (status 2) naming the image unless 1 <= width, height <= side
// and width * height <= pixels.
void check_image_size(const std::string& name, long long width, long long height, const image_limits& limits);

}  // namespace pack
