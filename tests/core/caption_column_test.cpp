#include <gtest/gtest.h>

#include "screen/captions.h"

namespace {

TEST(CaptionColumn, CentresOnTheFortyColumnRow)
{
    struct {
        uint16_t length;
        int16_t column;
    } cases[] = {{0, 19}, {1, 18}, {2, 18}, {20, 9}, {36, 1}, {37, 0}, {38, 0}, {39, 0},
                 // past 39 characters the text is cut to 39 and starts at the left edge
                 {40, 0}, {41, 0}, {45, 0}, {200, 0}};
    for (auto c : cases) EXPECT_EQ(caption_column(c.length), c.column) << "length " << c.length;
}

TEST(CaptionColumn, EveryShownTextEndsOnItsOwnRow)
{
    for (uint16_t n = 0; n <= caption_max_length; ++n) EXPECT_LE(caption_column(n) + n, 39) << n;
}

}  // namespace
