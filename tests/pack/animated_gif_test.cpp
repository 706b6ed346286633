// One animated GIF gives its first twelve frames, in order.
#include "pack_test_support.h"

#include <gtest/gtest.h>

using namespace pack_test;

namespace {

constexpr int width = 128, height = 120;
constexpr std::size_t frame_size = std::size_t(width) * height;

int gif_index(int k, int x, int y) { return (3 * x + y + 7 * k) % 64; }

TEST(animated_gif, first_twelve_frames_become_the_picture) {
    temp_folder dir;
    write_animated_gif(dir.file("in.gif"), 14, width, height,
                       [](int k, int x, int y) { return grey_of_index(gif_index(k, x, y)); });
    const run_result r = run_pack({dir.file("in.gif"), "-o", dir.file("out.pic")});
    ASSERT_EQ(r.status, 0) << r.err;
    const bytes picture = read_file(dir.file("out.pic"));
    ASSERT_EQ(picture.size(), frame_size * 12);
    for (int k = 0; k < 12; ++k)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(picture[k * frame_size + std::size_t(y) * width + x], gif_index(k, x, y))
                    << "frame " << k << " row " << y << " column " << x;
}

TEST(animated_gif, among_twelve_files_only_its_first_frame_counts) {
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

TEST(animated_gif, with_fewer_than_twelve_frames_is_refused) {
    temp_folder dir;
    write_animated_gif(dir.file("short.gif"), 11, 32, 30, [](int k, int, int) { return grey_of_index(k); });
    const run_result r = run_pack({dir.file("short.gif"), "-o", dir.file("out.pic")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("short.gif: animated GIF has 11 frames, at least twelve are needed"), std::string::npos)
        << r.err;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"short.gif"});
}

}  // namespace
