// The built-in demo: a whole picture file of greys only, twelve different
// frames that loop without a jump, the same bytes every time.
#include "pack_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

using namespace pack_test;

namespace {

constexpr std::size_t frame_size = 128 * 120;

bytes write_demo(const temp_folder& dir, const std::string& name)
{
    const run_result r = run_pack({"--demo", dir.file(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return read_file(dir.file(name));
}

// Mean absolute difference of two frames, in grey levels.
double frame_difference(const bytes& picture, int a, int b)
{
    long total = 0;
    for (std::size_t i = 0; i < frame_size; ++i)
        total += std::abs(int(picture[a * frame_size + i]) - int(picture[b * frame_size + i]));
    return double(total) / frame_size;
}

TEST(Demo, IsAPictureFileOfTwelveDistinctGreyFrames)
{
    temp_folder dir;
    const bytes demo = write_demo(dir, "demo.pic");
    ASSERT_EQ(demo.size(), 184320u);
    EXPECT_LT(*std::max_element(demo.begin(), demo.end()), 64);
    // Shaded, not flat: most of the 64 levels are in use.
    EXPECT_GE(std::set<int>(demo.begin(), demo.end()).size(), 48u);
    for (int a = 0; a < 12; ++a)
        for (int b = a + 1; b < 12; ++b)
            EXPECT_GT(frame_difference(demo, a, b), 0.0) << "frames " << a << " and " << b << " are the same";
    EXPECT_EQ(write_demo(dir, "again.pic"), demo);
}

TEST(Demo, LoopsFromTheLastFrameToTheFirstWithoutAJump)
{
    temp_folder dir;
    const bytes demo = write_demo(dir, "demo.pic");
    ASSERT_EQ(demo.size(), 184320u);
    double largest_step = 0.0;
    for (int k = 0; k + 1 < 12; ++k) largest_step = std::max(largest_step, frame_difference(demo, k, k + 1));
    const double wrap = frame_difference(demo, 11, 0);
    EXPECT_GT(wrap, 0.0);
    EXPECT_LE(wrap, largest_step * 1.25) << "steps up to " << largest_step << ", wrap-around " << wrap;
}

}  // namespace
