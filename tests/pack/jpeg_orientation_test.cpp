// A JPEG's Exif orientation is applied as viewers apply it: the frame
// shows the picture upright, whichever of the eight ways it was stored.
#include "pack_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace pack_test;

namespace {

constexpr int width = 128, height = 120;

// The stored picture's quadrants, each one flat grey index.
enum quadrant { top_left, top_right, bottom_left, bottom_right };
constexpr int quadrant_index[] = {8, 24, 40, 56};

struct orientation_case {
    const char* name;
    bytes exif;
    bool sideways;        // stored 120 x 128, to be shown 128 x 120
    quadrant upright[4];  // the stored quadrant shown at top left, top right, bottom left, bottom right
};

TEST(JpegOrientation, EachOfTheEightShowsUpright)
{
    const bytes six = exif_with_orientation(6);
    const orientation_case cases[] = {
        {"no Exif", {}, false, {top_left, top_right, bottom_left, bottom_right}},
        {"1, as stored", exif_with_orientation(1), false, {top_left, top_right, bottom_left, bottom_right}},
        {"2, mirrored", exif_with_orientation(2), false, {top_right, top_left, bottom_right, bottom_left}},
        {"3, a half turn", exif_with_orientation(3), false, {bottom_right, bottom_left, top_right, top_left}},
        {"4, upside down", exif_with_orientation(4), false, {bottom_left, bottom_right, top_left, top_right}},
        {"5, transposed", exif_with_orientation(5), true, {top_left, bottom_left, top_right, bottom_right}},
        {"6, a quarter turn clockwise", six, true, {bottom_left, top_left, bottom_right, top_right}},
        {"6, Motorola byte order",
         exif_with_orientation(6, true),
         true,
         {bottom_left, top_left, bottom_right, top_right}},
        {"7, transversed", exif_with_orientation(7), true, {bottom_right, top_right, bottom_left, top_left}},
        {"8, a quarter turn anticlockwise",
         exif_with_orientation(8),
         true,
         {top_right, bottom_right, top_left, bottom_left}},
        {"0, no such orientation", exif_with_orientation(0), false, {top_left, top_right, bottom_left, bottom_right}},
        {"9, no such orientation", exif_with_orientation(9), false, {top_left, top_right, bottom_left, bottom_right}},
        {"Exif cut short before its tag",
         bytes(six.begin(), six.begin() + 20),
         false,
         {top_left, top_right, bottom_left, bottom_right}},
    };
    for (const orientation_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        const int stored_width = c.sideways ? height : width, stored_height = c.sideways ? width : height;
        write_jpeg(
            dir.file("in.jpg"), stored_width, stored_height, jpeg_kind::colour,
            [&](int x, int y) {
                const std::uint8_t g =
                    grey_of_index(quadrant_index[(y >= stored_height / 2) * 2 + (x >= stored_width / 2)]);
                return rgb{g, g, g};
            },
            c.exif);
        std::vector<std::string> args(12, dir.file("in.jpg"));
        args.insert(args.end(), {"-o", dir.file("out.pic")});
        const run_result r = run_pack(args);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const bytes picture = read_file(dir.file("out.pic"));
        ASSERT_EQ(picture.size(), 184320u);
        const int sample_x[] = {32, 96, 32, 96}, sample_y[] = {30, 30, 90, 90};
        for (int q = 0; q < 4; ++q)
            EXPECT_LE(std::abs(picture[std::size_t(sample_y[q] * width + sample_x[q])] - quadrant_index[c.upright[q]]),
                      1)
                << "quadrant " << q;
    }
}

// Twelve 900 x 300 photographs tagged to be turned a quarter turn are
// shown 300 x 900: the frame holds a tall picture between black bars.
TEST(JpegOrientation, AWidePhotographTaggedSixPacksTall)
{
    temp_folder dir;
    write_jpeg(
        dir.file("photo.jpg"), 900, 300, jpeg_kind::colour,
        [](int, int) {
            return rgb{200, 200, 200};
        },
        exif_with_orientation(6));
    std::vector<std::string> args(12, dir.file("photo.jpg"));
    args.insert(args.end(), {"-o", dir.file("out.pic")});
    const run_result r = run_pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const bytes picture = read_file(dir.file("out.pic"));
    ASSERT_EQ(picture.size(), 184320u);
    // 300 x 900 on the display's tall pixels: 120 rows, 48 columns wide.
    for (int y : {0, 60, 119}) {
        EXPECT_EQ(picture[std::size_t(y * width + 39)], 0) << "row " << y;
        EXPECT_GT(picture[std::size_t(y * width + 41)], 40) << "row " << y;
        EXPECT_GT(picture[std::size_t(y * width + 86)], 40) << "row " << y;
        EXPECT_EQ(picture[std::size_t(y * width + 88)], 0) << "row " << y;
    }
}

}  // namespace
