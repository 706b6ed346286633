#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/virtual_pc/machine/fit.h"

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

}  // namespace
}  // namespace virtual_pc
