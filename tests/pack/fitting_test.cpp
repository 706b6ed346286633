// Images of other sizes are scaled to fit 128 x 120 with their shape kept
// on the display (whose pixels are 1.2 times as tall as wide, unless square
// pixels are asked for), centred, with letterbox bars of index 0.
#include "pack_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace pack_test;

namespace {

constexpr int width = 128, height = 120;

struct fit_case {
    const char* pixels;  // the --pixels option, or "" for the default
    int image_width, image_height;
    int x, y, w, h;  // where the image lands in the frame
};

TEST(Fitting, LetterboxesAnImageOfAnotherAspect)
{
    const fit_case cases[] = {
        {"square", 256, 60, 0, 45, 128, 30},     // wide: bars top and bottom
        {"square", 60, 240, 49, 0, 30, 120},     // tall: bars left and right
        {"square", 64, 60, 0, 0, 128, 120},      // same aspect, enlarged
        {"square", 1280, 1200, 0, 0, 128, 120},  // same aspect, reduced
        {"square", 1000, 10, 0, 59, 128, 1},     // a sliver still gets one row
        {"square", 129, 120, 0, 0, 128, 119},    // a column too wide: one row short, the bar at the bottom
        // Tall pixels: the frame shows as 128 x 144 square units, so an
        // image takes 5/6 of the rows it would take with square ones.
        {"", 100, 100, 0, 6, 128, 107},     // a square: 128 x 107, shown 128 x 128
        {"tall", 64, 60, 0, 10, 128, 100},  // enlarged
        {"", 60, 240, 46, 0, 36, 120},      // bars left and right
        {"", 320, 200, 0, 26, 128, 67},     // a 320 x 200 screenshot
        {"", 1000, 10, 0, 59, 128, 1},      // a sliver still gets one row
        {"", 128, 120, 0, 0, 128, 120},     // a frame as --unpack writes it: pixel for pixel
    };
    for (const fit_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.image_width) + " x " + std::to_string(c.image_height) + " pixels " + c.pixels);
        temp_folder dir;
        write_grey_png(dir.file("white.png"), c.image_width, c.image_height, [](int, int) { return 255; });
        std::vector<std::string> args(12, dir.file("white.png"));
        args.insert(args.end(), {"-o", dir.file("out.pic"), "--dither", "fs"});
        if (*c.pixels) args.insert(args.end(), {"--pixels", c.pixels});
        const run_result r = run_pack(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const bytes picture = read_file(dir.file("out.pic"));
        ASSERT_EQ(picture.size(), 184320u);
        int wrong = 0;
        for (int k = 0; k < 12; ++k)
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                    wrong += picture[std::size_t(k) * width * height + std::size_t(y) * width + x] != (inside ? 63 : 0);
                }
        EXPECT_EQ(wrong, 0);
    }
}

// Width and height, in frame pixels, of the non-black part of frame 0.
std::pair<int, int> extent_of_frame_zero(const bytes& picture)
{
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (picture[std::size_t(y) * width + x] > 31) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return {right - left + 1, bottom - top + 1};
}

TEST(Fitting, ADiscStaysRoundOnTheDisplayItIsPackedFor)
{
    temp_folder dir;
    constexpr int side = 300;
    write_grey_png(dir.file("disc.png"), side, side, [](int x, int y) {
        const double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
        return dx * dx + dy * dy <= 140.0 * 140.0 ? 255 : 0;
    });
    struct shape_case {
        const char* pixels;
        double pixel_height;  // shown height of a pixel, its width being 1
    };
    for (const shape_case& c : {shape_case{"tall", 1.2}, shape_case{"square", 1.0}}) {
        SCOPED_TRACE(c.pixels);
        std::vector<std::string> args(12, dir.file("disc.png"));
        args.insert(args.end(), {"-o", dir.file("out.pic"), "--pixels", c.pixels});
        const run_result r = run_pack(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const auto [across, down] = extent_of_frame_zero(read_file(dir.file("out.pic")));
        EXPECT_NEAR(down * c.pixel_height / across, 1.0, 0.02) << across << " x " << down;
    }
}

TEST(Fitting, ReducingAveragesLightNotEncodedValues)
{
    // A 1-pixel chequer of black and white halves to a 50% light grey:
    // level 46 on the display's scale (averaging encoded values gives 32).
    temp_folder dir;
    write_grey_png(dir.file("chequer.png"), 2 * width, 2 * height, [](int x, int y) { return (x + y) % 2 ? 255 : 0; });
    std::vector<std::string> args(12, dir.file("chequer.png"));
    args.insert(args.end(), {"-o", dir.file("out.pic"), "--pixels", "square"});
    const run_result r = run_pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const bytes picture = read_file(dir.file("out.pic"));
    ASSERT_EQ(picture.size(), 184320u);
    int off = 0;
    for (std::size_t i = 0; i < std::size_t(width) * height; ++i) off += picture[i] != 46;
    EXPECT_EQ(off, 0);
}

TEST(Fitting, DitheringKeepsTheMeanOfAnInBetweenGrey)
{
    // Level 20.5 everywhere: nearest rounding makes it all one level, both
    // dithers mix 20 and 21 about evenly.
    temp_folder dir;
    const std::uint8_t grey = 83;  // 83 * 63 / 255 = 20.5
    write_grey_png(dir.file("grey.png"), width, height, [&](int, int) { return grey; });
    for (const char* method : {"ordered", "fs"}) {
        SCOPED_TRACE(method);
        std::vector<std::string> args(12, dir.file("grey.png"));
        args.insert(args.end(), {"-o", dir.file("out.pic"), "--dither", method});
        const run_result r = run_pack(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const bytes picture = read_file(dir.file("out.pic"));
        ASSERT_EQ(picture.size(), 184320u);
        long sum = 0, outside = 0;
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
            sum += picture[i];
            outside += picture[i] != 20 && picture[i] != 21;
        }
        EXPECT_EQ(outside, 0);
        EXPECT_NEAR(double(sum) / (width * height), 20.5, 0.05);
    }
}

}  // namespace
