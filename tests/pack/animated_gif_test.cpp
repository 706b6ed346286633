// One animated GIF gives twelve of its frames, in order: the first twelve,
// or those picked with a start and a step; it says which it took.
#include "pack_test_support.h"

#include <gtest/gtest.h>

using namespace pack_test;

namespace {

// One byte per pixel: the tests below read pixel (x, y) of frame k at k * frame_size + y * width +
// x, so a picture of twelve frames is 12 * 15360 = 184320 bytes.
constexpr int width = 128, height = 120;
constexpr std::size_t frame_size = std::size_t(width) * height;

// Steps of 3 per column, 1 per row and 7 per frame, wrapped to 0 to 63, make neighbouring pixels
// and successive frames differ, so a shifted row or a frame out of order shows up. For k = 1, x =
// 2, y = 3 the index is (6 + 3 + 7) % 64 = 16.
int gif_index(int k, int x, int y) { return (3 * x + y + 7 * k) % 64; }

// The GIF already has the picture's size, so each pixel can be compared with its own index. Its
// last two frames must be left out.
TEST(AnimatedGif, FirstTwelveFramesBecomeThePicture)
{
    temp_folder dir;
    write_animated_gif(dir.file("in.gif"), 14, width, height,
                       [](int k, int x, int y) { return grey_of_index(gif_index(k, x, y)); });
    const run_result r = run_pack({dir.file("in.gif"), "-o", dir.file("out.pic")});
    ASSERT_EQ(r.status, 0) << r.err;
    const bytes picture = read_file(dir.file("out.pic"));
    // An ASSERT, because the loops below would read past the end of a shorter picture.
    ASSERT_EQ(picture.size(), frame_size * 12);
    for (int k = 0; k < 12; ++k)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(picture[k * frame_size + std::size_t(y) * width + x], gif_index(k, x, y))
                    << "frame " << k << " row " << y << " column " << x;
}

// One two-frame file named twelve times counts as twelve images. Its frames have index 20 and 40,
// so a 40 in the picture would mean that the second frame had been used.
TEST(AnimatedGif, AmongTwelveFilesOnlyItsFirstFrameCounts)
{
    temp_folder dir;
    write_animated_gif(dir.file("two.gif"), 2, 16, 15, [](int k, int, int) { return grey_of_index(k == 0 ? 20 : 40); });
    std::vector<std::string> args(12, dir.file("two.gif"));
    args.insert(args.end(), {"-o", dir.file("out.pic")});
    const run_result r = run_pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const bytes picture = read_file(dir.file("out.pic"));
    ASSERT_EQ(picture.size(), frame_size * 12);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(picture[k * frame_size + 60 * width + 64], 20) << "frame " << k;
}

// Each frame k of the test GIFs is one flat index, 2 * k + 1, so the
// picture tells which frames were taken.
struct choice_case {
    int gif_frames;
    std::vector<std::string> options;
    int status;
    // Needs twelve entries when status is 0, since the test indexes it by picture frame.
    std::vector<int> taken;  // the GIF's frames that make the picture, when status is 0
    // Empty means that standard error must be empty too.
    const char* message;     // the line on standard error, after "plovent-pack: " and the path
};

TEST(AnimatedGif, TakesTheFramesAskedForAndSaysWhich)
{
    const std::vector<int> first_twelve{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // The last frame needed is start + 11 * step, and the GIF must have one frame more than that
    // number. Start 18 in steps of 1 needs 30 frames and just fits in 30; start 19 needs 31 and is
    // refused. A GIF of exactly twelve frames is taken without a note.
    const choice_case cases[] = {
        {12, {}, 0, first_twelve, ""},
        {30, {}, 0, first_twelve, "in.gif: 30 frames; took frames 0 to 11"},
        {30,
         {"--start", "18"},
         0,
         {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29},
         "in.gif: 30 frames; took frames 18 to 29"},
        {30,
         {"--step=2", "--start=5"},
         0,
         {5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27},
         "in.gif: 30 frames; took frames 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25 and 27"},
        {24,
         {"--step", "2"},
         0,
         {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22},
         "in.gif: 24 frames; took frames 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20 and 22"},
        {22,
         {"--step", "2"},
         2,
         {},
         "in.gif: animated GIF has 22 frames; twelve from frame 0 in steps of 2 need 23 frames"
         "; --fill repeat or --fill bounce makes twelve from fewer"},
        {30,
         {"--start", "19"},
         2,
         {},
         "in.gif: animated GIF has 30 frames; twelve from frame 19 in steps of 1 need 31 frames"
         "; --fill repeat or --fill bounce makes twelve from fewer"},
        {11,
         {},
         2,
         {},
         "in.gif: animated GIF has 11 frames, at least twelve are needed"
         "; --fill repeat or --fill bounce makes twelve from fewer"},
    };
    for (const choice_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gif_frames) + " frames, " + ::testing::PrintToString(c.options));
        temp_folder dir;
        write_animated_gif(dir.file("in.gif"), c.gif_frames, 16, 15,
                           [](int k, int, int) { return grey_of_index(2 * k + 1); });
        std::vector<std::string> args{dir.file("in.gif"), "-o", dir.file("out.pic")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const run_result r = run_pack(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, *c.message ? "plovent-pack: " + dir.path() + "/" + c.message + "\n" : "");
        // A refusal may leave only the input behind. The continue matters as well: there is no
        // picture to read, and taken is empty.
        if (c.status != 0) {
            EXPECT_EQ(dir.names(), std::vector<std::string>{"in.gif"});
            continue;
        }
        const bytes picture = read_file(dir.file("out.pic"));
        ASSERT_EQ(picture.size(), frame_size * 12);
        // For start 5 and step 2, picture frame 3 is GIF frame 11, so its index must be 23.
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(picture[k * frame_size + 60 * width + 64], 2 * c.taken[std::size_t(k)] + 1) << "frame " << k;
    }
}

TEST(AnimatedGif, AStartOrStepForTwelveImagesIsRefused)
{
    temp_folder dir;
    write_animated_gif(dir.file("in.gif"), 1, 4, 4, [](int, int, int) { return 0; });
    std::vector<std::string> args(12, dir.file("in.gif"));
    // The step alone is enough for the refusal, though the message names both options.
    args.insert(args.end(), {"-o", dir.file("out.pic"), "--step", "2"});
    const run_result r = run_pack(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--start and --step pick frames of one animation, not of several images"), std::string::npos)
        << r.err;
}

TEST(AnimatedGif, ADamagedTailAfterTheFramesTakenEndsOnlyTheCount)
{
    temp_folder dir;
    write_animated_gif(dir.file("in.gif"), 14, 16, 15, [](int k, int, int) { return grey_of_index(2 * k + 1); });
    bytes gif = read_file(dir.file("in.gif"));
    gif.resize(gif.size() - 40);  // into the last frame's pixels
    write_file(dir.file("cut.gif"), gif);
    const run_result r = run_pack({dir.file("cut.gif"), "-o", dir.file("out.pic")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The frame cut short is not counted, which leaves 13 of the 14 written. That is still more
    // than twelve, so the usual note appears, and the exact comparison allows no further line
    // about the damage.
    EXPECT_EQ(r.err, "plovent-pack: " + dir.file("cut.gif") + ": 13 frames; took frames 0 to 11\n");
    EXPECT_EQ(read_file(dir.file("out.pic")).size(), frame_size * 12);
}

TEST(AnimatedGif, WithFewerThanTwelveFramesIsRefused)
{
    temp_folder dir;
    write_animated_gif(dir.file("short.gif"), 11, 32, 30, [](int k, int, int) { return grey_of_index(k); });
    const run_result r = run_pack({dir.file("short.gif"), "-o", dir.file("out.pic")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("short.gif: animated GIF has 11 frames, at least twelve are needed"), std::string::npos)
        << r.err;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"short.gif"});
}

}  // namespace
