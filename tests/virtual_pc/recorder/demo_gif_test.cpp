// The README's GIF, as scripts/record-demo.sh makes it and as it is kept in
// docs/: twelve whole cycles that loop without a seam.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "gif_reading.h"
#include "platform/virtual_pc/recorder/gif_timing.h"
#include "temp_folder.h"

namespace {

using namespace plovent_test;

// Whether a panel of the 640 x 480 picture (128 x 120 screen pixels at
// column left, each 2 wide and 2.4 tall) shows anything but black.
bool panel_shows_a_picture(const rgb_screen& shown, int left)
{
    for (int y = 0; y < 288; ++y)
        for (int x = left * 2; x < (left + 128) * 2; ++x)
            for (int c = 0; c < 3; ++c)
                if (shown[((std::size_t)y * 640 + x) * 3 + c] != 0) return true;
    return false;
}

void expect_a_seamless_loop(const std::string& path)
{
    gif_recording gif = read_gif(path);
    ASSERT_TRUE(gif.read) << gif.error;
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    EXPECT_EQ(gif.loop_count, 0) << "loops for ever";
    // One frame a step, twelve steps a cycle, twelve cycles, each frame for
    // its step's three ticks: the last too, so the loop keeps the pace.
    ASSERT_EQ(gif.frames.size(), 144u);
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        const int d = gif.frames[i].delay_cs;
        EXPECT_TRUE(d == 16 || d == 17) << "frame " << i << ": " << d;
    }
    EXPECT_EQ(gif.total_delay_cs(), virtual_pc::ticks_to_centiseconds(435) - virtual_pc::ticks_to_centiseconds(3));
    // It opens on frames in both panels, never on empty ones, and does not
    // end where it began.
    EXPECT_TRUE(panel_shows_a_picture(gif.frames.front().shown, 0)) << "fast panel";
    EXPECT_TRUE(panel_shows_a_picture(gif.frames.front().shown, 160)) << "slow panel";
    EXPECT_FALSE(gif.frames.front().shown == gif.frames.back().shown);
}

TEST(DemoGif, TheScriptRecordsASeamlessLoop)
{
    if (std::system("command -v gifsicle >/dev/null") != 0) GTEST_SKIP() << "gifsicle is not installed";
    temp_folder folder;
    const std::string out = folder.file("demo.gif");
    const std::string command =
        std::string(PLOVENT_SOURCE_DIR) + "/scripts/record-demo.sh " + out + " " + PLOVENT_BUILD_DIR + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    expect_a_seamless_loop(out);
}

TEST(DemoGif, TheReadmesGifIsASeamlessLoop)
{
    expect_a_seamless_loop(std::string(PLOVENT_SOURCE_DIR) + "/docs/demo.gif");
}

}  // namespace
