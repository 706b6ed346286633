// Which screen row each image row of a sixel picture shows. Enlarged
// s = height / 200 times, a screen row is drawn floor(s) or ceil(s) image
// rows tall; nearest-neighbour scaling spreads the taller rows evenly. A
// sixel band (six image rows) that shows two screen rows costs about
// twice the runs of a band that shows one, so the taller rows are instead
// placed where they let the most screen rows lie inside one band, each
// row starting within a pixel and a half of where nearest-neighbour
// scaling starts it. With the same rows drawn the same heights, a step of
// the demo then sends about a tenth fewer bytes at 80 x 24 and 240 x 67
// cells of 10 x 20 pixels (at 160 x 50, rows of 4 or 5 pixels, there is
// little to gain).
#pragma once
#include <span>
#include <vector>

namespace virtual_pc {

// Each image row's nearest screen row, for a picture `height` rows tall.
std::vector<int> nearest_screen_rows(int height);

// The screen row of each image row of a picture `height` rows tall whose
// sixel images start at the image rows `image_tops` (ascending, the first
// 0), each image's bands counted from its own top.
std::vector<int> banded_screen_rows(int height, std::span<const int> image_tops);

}  // namespace virtual_pc
