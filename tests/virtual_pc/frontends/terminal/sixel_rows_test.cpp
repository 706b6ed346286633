#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/sixel_rows.h"
#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {
namespace {

struct picture_case {
    int height;
    std::vector<int> image_tops;
};

std::vector<int> every(int step, int height)
{
    std::vector<int> tops;
    for (int y = 0; y < height; y += step) tops.push_back(y);
    return tops;
}

// How many (screen row, sixel band) pairs there are where the band shows
// the row: what the images' runs grow with.
int rows_in_bands(const std::vector<int>& rows, const std::vector<int>& image_tops)
{
    int pairs = 0;
    for (std::size_t t = 0; t < image_tops.size(); ++t) {
        int end = t + 1 < image_tops.size() ? image_tops[t + 1] : static_cast<int>(rows.size());
        for (int y = image_tops[t]; y < end; y += 6) {
            std::set<int> shown(rows.begin() + y, rows.begin() + std::min(y + 6, end));
            pairs += static_cast<int>(shown.size());
        }
    }
    return pairs;
}

const picture_case cases[] = {
    {460, every(60, 460)},     // 80 x 24 cells of 10 x 20 pixels, bands of three cell rows
    {980, every(140, 980)},    // 160 x 50
    {1320, every(180, 1320)},  // 240 x 67
    {1200, every(180, 1200)},  // six rows each: nothing to choose
    {1000, {0, 333, 700}},     // images at rows off the cells
    {201, {0}},                // one row taller than the rest
    {150, {0, 60}},            // shrunk
};

TEST(SixelRows, EveryScreenRowInOrderAtItsHeightNearItsPlace)
{
    for (const auto& c : cases) {
        std::vector<int> rows = banded_screen_rows(c.height, c.image_tops);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.height));
        if (c.height <= screen_height) {
            EXPECT_EQ(rows, nearest_screen_rows(c.height)) << c.height;
            continue;
        }
        int low = c.height / screen_height, high = (c.height + screen_height - 1) / screen_height;
        for (int row = 0, y = 0; row < screen_height; ++row) {
            int start = y;
            while (y < c.height && rows[static_cast<std::size_t>(y)] == row) ++y;
            int tall = y - start;
            EXPECT_TRUE(tall == low || tall == high) << c.height << ": row " << row << " is " << tall << " tall";
            // Within a pixel and a half of the nearest-neighbour start.
            EXPECT_LE(std::abs(2 * (screen_height * start - row * c.height)), 3 * screen_height)
                << c.height << ": row " << row << " starts at " << start;
            if (row == screen_height - 1) EXPECT_EQ(y, c.height) << c.height << ": the last row reaches the bottom";
        }
    }
}

TEST(SixelRows, FewerRowsCrossABandThanNearestNeighbour)
{
    for (const auto& c : cases) {
        int nearest = rows_in_bands(nearest_screen_rows(c.height), c.image_tops);
        int banded = rows_in_bands(banded_screen_rows(c.height, c.image_tops), c.image_tops);
        EXPECT_LE(banded, nearest) << c.height;
    }
    // Where rows are 6 or 7 pixels tall every 6-pixel row can lie in one
    // band (each 7-pixel row crosses one boundary anyway), and where they
    // are 2 or 3 pixels tall every row can.
    EXPECT_EQ(rows_in_bands(banded_screen_rows(1320, every(180, 1320)), every(180, 1320)), 320);
    EXPECT_EQ(rows_in_bands(nearest_screen_rows(1320), every(180, 1320)), 380);
    EXPECT_EQ(rows_in_bands(banded_screen_rows(460, every(60, 460)), every(60, 460)), 200);
}

}  // namespace
}  // namespace virtual_pc
