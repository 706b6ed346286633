// Draws the whole font as a 16 x 16 sheet (row = high hex digit, column =
// low digit), each pixel as a square of `scale`, cells parted by grey
// lines, so the glyphs can be looked at and judged.
// Usage: font_sheet OUT.png [scale]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/virtual_pc/font/font_8x8.h"
#include "stb_image_write.h"

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: font_sheet OUT.png [scale]\n");
        return 2;
    }
    const int scale = argc == 3 ? std::atoi(argv[2]) : 4;
    if (scale < 1 || scale > 16) {
        std::fprintf(stderr, "scale must be 1 to 16\n");
        return 2;
    }
    const int cell = 8 * scale + 1;  // one grid line per cell
    const int side = 16 * cell + 1;
    std::vector<unsigned char> grey(static_cast<std::size_t>(side) * side, 96);
    for (int code = 0; code < 256; ++code) {
        const int left = (code % 16) * cell + 1;
        const int top = (code / 16) * cell + 1;
        for (int y = 0; y < 8 * scale; ++y) {
            for (int x = 0; x < 8 * scale; ++x) {
                const bool ink = virtual_pc::font_8x8[code][y / scale] & (0x80 >> (x / scale));
                grey[static_cast<std::size_t>(top + y) * side + left + x] = ink ? 255 : 0;
            }
        }
    }
    if (!stbi_write_png(argv[1], side, side, 1, grey.data(), side)) {
        std::fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}
