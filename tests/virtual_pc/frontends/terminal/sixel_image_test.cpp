#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/sixel_image.h"
#include "platform/virtual_pc/frontends/terminal/encoders/sixel_rows.h"
#include "sixel_reader.h"

namespace virtual_pc {
namespace {

// A part of a picture of the whole screen, as append_sixel_image takes it;
// its rows the nearest screen rows unless given.
struct picture_part {
    int picture_width, picture_height;
    pixel_rect part;
    std::vector<int> rows = nearest_screen_rows(picture_height);
};

std::string image_of(const screen_view& screen, const picture_part& c)
{
    std::string out;
    append_sixel_image(out, screen, c.picture_width, c.rows, c.part);
    return out;
}

// How many pixels of the decoded image are not the register of the screen
// pixel they show (the nearest column, the row the picture gives); `used`
// gets those registers.
int pixels_off(const decoded& d, const std::array<std::uint8_t, video_memory_bytes>& memory, const picture_part& c,
               std::set<int>* used = nullptr)
{
    int width = c.part.right - c.part.left, height = c.part.bottom - c.part.top;
    EXPECT_EQ(d.width, width);
    EXPECT_EQ(d.height, height);
    if (d.width != width || d.height != height) return width * height;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int sx = std::min((c.part.left + x) * screen_width / c.picture_width, screen_width - 1);
            int sy = c.rows[static_cast<std::size_t>(c.part.top + y)];
            wrong += d.pixels[static_cast<std::size_t>(y * width + x)] != memory[sy * screen_width + sx];
            if (used) used->insert(memory[sy * screen_width + sx]);
        }
    return wrong;
}

TEST(SixelImage, EveryImagePixelIsTheNearestScreenPixelInItsOwnRegister)
{
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    for (int i = 0; i < 256; ++i) dac[3 * i] = static_cast<std::uint8_t>(i & 63), dac[3 * i + 1] = 63, dac[3 * i + 2] = static_cast<std::uint8_t>(i >> 2);
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) memory[y * screen_width + x] = static_cast<std::uint8_t>(((x / 3) ^ (y * 7)) % 200);
    screen_view screen{memory, dac, 0};

    const picture_part cases[] = {
        {320, 200, {0, 0, 320, 200}},     // one to one
        {880, 660, {0, 0, 440, 660}},     // enlarged, the left half
        {880, 660, {440, 83, 880, 167}},  // a band of the right half, not on a sixel row
        {200, 125, {10, 3, 190, 121}},    // made smaller
    };
    for (const auto& c : cases) {
        decoded d = decode(image_of(screen, c));
        std::set<int> used;
        EXPECT_EQ(pixels_off(d, memory, c, &used), 0) << c.picture_width << "x" << c.picture_height;
        for (auto [index, rgb] : d.registers) {
            for (int k = 0; k < 3; ++k) EXPECT_EQ(rgb[k], (dac[3 * index + k] * 100 + 31) / 63) << "register " << index;
        }
        EXPECT_EQ(d.registers.size(), used.size()) << "only the colours used are defined";
    }
}

TEST(SixelImage, AnEnlargedPictureCostsLittleMoreThanTheScreen)
{
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    for (int i = 0; i < video_memory_bytes; ++i) memory[i] = static_cast<std::uint8_t>((i % 320) / 5 + (i / 320) / 4);
    screen_view screen{memory, dac, 0};
    std::string small = image_of(screen, {320, 200, {0, 0, 320, 200}});
    std::string large = image_of(screen, {1600, 1200, {0, 0, 1600, 1200}});
    EXPECT_LT(large.size(), small.size() * 8) << "six times the rows, columns by repeat counts";
}

TEST(SixelImage, RandomScreensComeOutExactlyAtAnySize)
{
    // Screens of few and of many colours, in blobs and in noise, at sizes
    // that enlarge, shrink and end in a band of fewer than six rows: what
    // a colour paints over must always be painted again by its own colour.
    std::mt19937 random(17);
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    for (auto& level : dac) level = static_cast<std::uint8_t>(random() % 64);
    screen_view screen{memory, dac, 0};
    const picture_part sizes[] = {{1760, 1320, {0, 0, 880, 1320}}, {1300, 980, {650, 20, 1300, 160}}, {600, 460, {0, 0, 300, 460}},
                 {331, 203, {1, 1, 330, 202}}, {160, 100, {0, 0, 160, 100}},
                 {1760, 1320, {880, 180, 1760, 360}, banded_screen_rows(1320, std::vector<int>{0, 180, 360})}};
    for (int colours : {2, 5, 60, 256})
        for (int blob : {1, 3, 16}) {
            for (int y = 0; y < screen_height; ++y)
                for (int x = 0; x < screen_width; ++x) {
                    std::uint32_t cell = static_cast<std::uint32_t>((y / blob) * 1000 + x / blob) * 2654435761u;
                    memory[y * screen_width + x] = static_cast<std::uint8_t>((cell >> 13) % static_cast<std::uint32_t>(colours));
                }
            for (const auto& c : sizes) {
                EXPECT_EQ(pixels_off(decode(image_of(screen, c)), memory, c), 0) << colours << " colours in blobs of " << blob << ", " << c.picture_width << "x"
                                    << c.picture_height;
            }
        }
}

TEST(SixelImage, AColourPaintsOverThePixelsOfColoursDrawnAfterIt)
{
    // Columns of two colours in turn, and a third colour's dot: given only
    // its own pixels, each of the two would be a run for every column. The
    // colour with the most pixels goes first and covers the band in one
    // run; the others paint their own over it.
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) memory[y * screen_width + x] = static_cast<std::uint8_t>(x % 3 == 0 ? 7 : 3);
    memory[100 * screen_width + 50] = 9;
    screen_view screen{memory, dac, 0};
    const picture_part whole{screen_width, screen_height, {0, 0, screen_width, screen_height}};
    std::string out = image_of(screen, whole);
    EXPECT_EQ(pixels_off(decode(out), memory, whole), 0);
    const int bands = (screen_height + 5) / 6;
    // Colour 7 a character for each column of the band (a run of one, a
    // gap of two), colour 3 one run: given only its own pixels, colour 3
    // would take as much again.
    EXPECT_LT(out.size(), static_cast<std::size_t>(bands * 360));
}

}  // namespace
}  // namespace virtual_pc
