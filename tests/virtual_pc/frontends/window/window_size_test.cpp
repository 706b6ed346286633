#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/virtual_pc/frontends/window/window_size.h"

namespace virtual_pc {
namespace {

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

}  // namespace
}  // namespace virtual_pc
