// The VGA BIOS's default 256-colour palette: the 16 EGA colours, 16 greys,
// 216 colours (three intensities, each at three saturations, each 24 hues
// around the colour wheel), and 8 black registers.
#include <array>

#include "platform/virtual_pc/services/bios_video.h"

namespace virtual_pc {
namespace {

constexpr std::uint8_t ega_colours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42},  // brown, not dark yellow; light grey
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63},
    {63, 63, 21}, {63, 63, 63},
};

constexpr std::uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// For each of the nine blocks, the five levels a channel steps through from
// its low to its high value: high, medium and low saturation at high (63),
// medium (28) and low (16) intensity.
constexpr std::uint8_t block_levels[9][5] = {
    {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// The 24 hues from blue through magenta, red, yellow, green and cyan back
// towards blue, as level numbers (0 low .. 4 high) of red, green, blue.
constexpr std::uint8_t hue_steps[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
};

constexpr dac_registers build()
{
    dac_registers p{};
    int n = 0;
    for (const auto& c : ega_colours)
        for (std::uint8_t v : c) p[n++] = v;
    for (std::uint8_t g : greys)
        for (int k = 0; k < 3; ++k) p[n++] = g;
    for (const auto& levels : block_levels)
        for (const auto& hue : hue_steps)
            for (std::uint8_t step : hue) p[n++] = levels[step];
    return p;  // registers 248 to 255 stay black
}

}  // namespace

const dac_registers vga_default_palette = build();

}  // namespace virtual_pc
