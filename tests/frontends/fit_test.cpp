#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/virtual_pc/frontends/fit.h"
#include "platform/virtual_pc/frontends/window_size.h"
#include "platform/virtual_pc/frontends/terminal_renderer.h"

namespace virtual_pc {
namespace {

TEST(Fit43, LargestCentredRectangle)
{
    struct {
        int area_w, area_h, unit_w, unit_h;
        rectangle expected;
    } cases[] = {
        {1280, 960, 1, 1, {0, 0, 1280, 960}},     // exact
        {1920, 1080, 1, 1, {240, 0, 1440, 1080}}, // wide: bars left and right
        {800, 1000, 1, 1, {0, 200, 800, 600}},    // tall: bars above and below
        {321, 240, 1, 1, {0, 0, 320, 240}},       // odd width: one spare unit, left 0
        {80, 24, 10, 20, {8, 0, 64, 24}},         // usual cells 1:2, height-bound
        {200, 30, 10, 20, {60, 0, 80, 30}},       // 80 x 10 = 800 pixels by 30 x 20 = 600
        {80, 100, 10, 20, {0, 35, 80, 30}},       // width-bound
        {1, 1, 10, 20, {0, 0, 1, 1}},             // never empty
        {0, 0, 0, 0, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        rectangle p = fit_4_3(c.area_w, c.area_h, c.unit_w, c.unit_h);
        EXPECT_EQ(p, c.expected) << c.area_w << "x" << c.area_h << " units " << c.unit_w << "x" << c.unit_h
                                 << ": got " << p.left << "," << p.top << " " << p.width << "x" << p.height;
    }
}

TEST(Fit43, ShownAspectStaysWithinOneUnitOfFourToThree)
{
    for (int w = 10; w < 300; w += 7)
        for (int h = 5; h < 120; h += 5) {
            rectangle p = fit_4_3(w, h, 9, 19);
            ASSERT_LE(p.width, w);
            ASSERT_LE(p.height, h);
            // Within one unit of 4:3 on screen: |3 * shown width - 4 * shown height|
            // is at most one unit's worth.
            int error = std::abs(p.width * 9 * 3 - p.height * 19 * 4);
            EXPECT_LE(error, std::max(9 * 3, 19 * 4)) << w << "x" << h;
            EXPECT_TRUE(p.width == w || p.height == h) << "fills one side " << w << "x" << h;
        }
}

// The window's size on usable areas of common displays, and of none.
TEST(WindowSize, LargestFourByThreeWithAMarginAndNeverBelow320By240)
{
    struct {
        pixel_size usable, expected;
    } cases[] = {
        {{800, 600}, {700, 525}},     {{1366, 768}, {896, 672}},    {{1366, 740}, {864, 648}},  // a panel takes 28
        {{1920, 1080}, {1260, 945}},  {{3840, 2160}, {2520, 1890}}, {{1280, 1024}, {1152, 864}},
        {{3000, 600}, {700, 525}},    {{600, 2000}, {348, 261}},    // width-bound
        {{320, 200}, {320, 240}},     {{0, 0}, {320, 240}},         {{-5, -5}, {320, 240}},
    };
    for (const auto& c : cases) {
        pixel_size s = window_size_for(c.usable);
        EXPECT_EQ(s, c.expected) << c.usable.width << "x" << c.usable.height << ": got " << s.width << "x" << s.height;
        EXPECT_EQ(s.width * 3, s.height * 4);
    }
}

TEST(TerminalLayout, PixelImagesKeepOffTheLastRowAndScaledOnesStaySmall)
{
    terminal_size size{120, 40, 1200, 800};  // cells of 10 x 20 pixels
    terminal_layout symbols = layout_for(terminal_pixels::symbols, size);
    terminal_layout sixels = layout_for(terminal_pixels::sixels, size);
    terminal_layout kitty = layout_for(terminal_pixels::kitty, size);
    EXPECT_EQ(symbols.cells.height, 40);
    EXPECT_LE(sixels.cells.top + sixels.cells.height, 39);
    EXPECT_EQ(sixels.cell_width, 10);
    EXPECT_EQ(sixels.cell_height, 20);
    EXPECT_GE(kitty.cells.width * kitty.cell_width, 320) << "every screen column kept";
    EXPECT_LT(kitty.cells.width * kitty.cell_width, 320 + kitty.cells.width);
    EXPECT_LT(kitty.cells.height * kitty.cell_height, 240 + kitty.cells.height);

    // A terminal that reports no pixel size gets the usual 1:2 cell.
    terminal_layout unknown = layout_for(terminal_pixels::symbols, {80, 24, 0, 0});
    EXPECT_EQ(unknown.cell_width * 2, unknown.cell_height);
}

}  // namespace
}  // namespace virtual_pc
