/*
 * Checks that scale_into fills exactly the destination rectangle that scaled_rect names, nearest
 * neighbour, and leaves the other window pixels alone. Each test builds a 320 x 200 screen of
 * colour indices and a palette, gets the picture's place from fit_4_3, scales into a prefilled
 * window and reads single pixels back. The prefill is a value the picture cannot produce, so an
 * untouched pixel can be told from a written one.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/virtual_pc/frontends/window/window_scaler.h"

namespace virtual_pc {
namespace {

using memory = std::array<std::uint8_t, video_memory_bytes>;

TEST(WindowScaler, ScalesNearestNeighbourOnlyInsideTheRectangle)
{
    memory screen{};
    // Neighbours differ by 1 across and by 3 down, so a sample taken one pixel off gives another
    // colour.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) screen[y * 320 + x] = static_cast<std::uint8_t>((x + 3 * y) & 0xFF);
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = 0xFF000000u | static_cast<std::uint32_t>(i);

    // A 640 x 480 window: the picture fills it, each screen pixel 2 x 2.4.
    rectangle p = fit_4_3(640, 480, 1, 1);
    std::vector<std::uint32_t> window(640 * 480, 0xDEADBEEF);
    auto* bytes = reinterpret_cast<std::uint8_t*>(window.data());

    rectangle whole{0, 0, 320, 200};
    scale_into(screen, colours, whole, p, bytes, 640 * 4);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 5) {
            // The divisions round down: window pixel (5, 7) reads screen pixel (2, 2), whose index
            // is 2 + 3 * 2 = 8.
            int sx = x * 320 / 640, sy = y * 200 / 480;
            ASSERT_EQ(window[y * 640 + x], colours[screen[sy * 320 + sx]]) << x << "," << y;
        }

    // Changing one panel's rectangle touches only its part of the window.
    std::fill(window.begin(), window.end(), 0xDEADBEEF);
    rectangle panel{0, 0, 128, 120};
    scale_into(screen, colours, panel, p, bytes, 640 * 4);
    // Twice the width, 128 to 256, and 2.4 times the height, 120 to 288.
    rectangle t = scaled_rect(panel, p);
    EXPECT_EQ(t.left, 0);
    EXPECT_EQ(t.top, 0);
    EXPECT_EQ(t.width, 256);
    EXPECT_EQ(t.height, 288);
    EXPECT_NE(window[0], 0xDEADBEEFu);
    EXPECT_NE(window[287 * 640 + 255], 0xDEADBEEFu);
    EXPECT_EQ(window[288 * 640 + 10], 0xDEADBEEFu) << "below the rectangle";
    EXPECT_EQ(window[10 * 640 + 256], 0xDEADBEEFu) << "right of the rectangle";
}

TEST(WindowScaler, LetterboxedPictureKeepsOffTheBars)
{
    memory screen{};
    screen.fill(1);
    std::uint32_t colours[256] = {};
    colours[1] = 0xFFFFFFFF;
    rectangle p = fit_4_3(1000, 480, 1, 1);  // wide: bars left and right
    // At height 480 the picture is 640 wide, leaving (1000 - 640) / 2 = 180 on each side, so it
    // covers columns 180 to 819.
    ASSERT_EQ(p.left, 180);
    std::vector<std::uint32_t> window(1000 * 480, 0);
    scale_into(screen, colours, {0, 0, 320, 200}, p, reinterpret_cast<std::uint8_t*>(window.data()), 1000 * 4);
    EXPECT_EQ(window[100 * 1000 + 179], 0u);
    EXPECT_EQ(window[100 * 1000 + 180], 0xFFFFFFFFu);
    EXPECT_EQ(window[100 * 1000 + 819], 0xFFFFFFFFu);
    EXPECT_EQ(window[100 * 1000 + 820], 0u);
}

}  // namespace
}  // namespace virtual_pc
