// An animated WebP gives twelve of its frames, each composed as the format
// says: blended over the canvas by its alpha or replacing what it covers,
// and its rectangle left in place or cleared once shown.
#include "pack_test_support.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

using namespace pack_test;

namespace {

constexpr int width = 128, height = 120;
constexpr std::size_t frame_size = std::size_t(width) * height;

rgba opaque(int index)
{
    const std::uint8_t g = grey_of_index(index);
    return {g, g, g, 255};
}

struct composition_case {
    const char* name;
    bool first_cleared;   // frame 0, the whole canvas, disposed to background
    bool second_blended;  // frame 1 blended, or replacing what it covers
    bool second_cleared;  // frame 1 disposed to background
    // Indices in picture frame 1: outside frame 1's rectangle, in its
    // opaque left half, in its transparent right half; then in picture
    // frame 2, in that left half again.
    int outside, left, right, left_after;
};

TEST(AnimatedWebp, EachBlendAndDisposalComposesAsTheFormatSays)
{
    const composition_case cases[] = {
        {"kept, blended, kept", false, true, false, 40, 60, 40, 60},
        {"cleared, blended, kept", true, true, false, 0, 60, 0, 60},
        {"kept, not blended, cleared", false, false, true, 40, 60, 0, 0},
        {"cleared, not blended, cleared", true, false, true, 0, 60, 0, 0},
    };
    for (const composition_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        // Frame 0 fills the canvas with index 40; frame 1 covers 64 x 60 at
        // (32, 30), opaque index 60 on its left half and transparent on its
        // right; ten small frames in the top left corner follow.
        std::vector<webp_frame> frames{
            {0, 0, width, height, true, c.first_cleared, [](int, int) { return opaque(40); }},
            {32, 30, 64, 60, c.second_blended, c.second_cleared,
             [](int x, int) {
                 return x < 32 ? opaque(60) : rgba{255, 255, 255, 0};
             }},
        };
        for (int k = 2; k < 12; ++k) frames.push_back({0, 0, 2, 2, true, false, [](int, int) { return opaque(10); }});
        write_webp(dir.file("in.webp"), width, height, frames);
        const run_result r = run_pack({dir.file("in.webp"), "-o", dir.file("out.pic")});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const bytes picture = read_file(dir.file("out.pic"));
        ASSERT_EQ(picture.size(), frame_size * 12);
        const auto at = [&](int k, int x, int y) { return int(picture[k * frame_size + std::size_t(y) * width + x]); };
        EXPECT_EQ(at(0, 64, 60), 40);
        EXPECT_EQ(at(1, 10, 100), c.outside);
        EXPECT_EQ(at(1, 40, 60), c.left);
        EXPECT_EQ(at(1, 90, 60), c.right);
        EXPECT_EQ(at(2, 40, 60), c.left_after);
        EXPECT_EQ(at(2, 10, 100), c.outside);
        EXPECT_EQ(at(11, 0, 0), 10);
    }
}

// Frames are picked by start and step, and counted, as from a GIF.
TEST(AnimatedWebp, TakesTheFramesAskedForAndSaysWhich)
{
    temp_folder dir;
    std::vector<webp_frame> frames;
    for (int k = 0; k < 30; ++k)
        frames.push_back({0, 0, 16, 16, false, false, [k](int, int) { return opaque(2 * k + 1); }});
    write_webp(dir.file("in.webp"), 16, 16, frames);
    const run_result r = run_pack({dir.file("in.webp"), "-o", dir.file("out.pic"), "--start", "6", "--step", "2"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "plovent-pack: " + dir.file("in.webp") +
                         ": 30 frames; took frames 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26 and 28\n");
    const bytes picture = read_file(dir.file("out.pic"));
    ASSERT_EQ(picture.size(), frame_size * 12);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(picture[k * frame_size + 60 * width + 64], 2 * (6 + 2 * k) + 1) << k;

    const run_result short_of_frames = run_pack({dir.file("in.webp"), "-o", dir.file("out.pic"), "--start", "20"});
    EXPECT_EQ(short_of_frames.status, 2);
    EXPECT_NE(short_of_frames.err.find("in.webp: animated WebP has 30 frames; twelve from frame 20 in steps of 1 need "
                                       "32 frames"),
              std::string::npos)
        << short_of_frames.err;
}

// A canvas of 40 million pixels is allowed, but every frame up to the last
// one taken is composed on all of it: 56 frames of it are refused before
// any is decoded.
TEST(AnimatedWebp, TooManyPixelsToComposeAreRefusedBeforeDecoding)
{
    temp_folder dir;
    write_file(dir.file("big.webp"), webp_declaring(10000, 4000, 60));
    const run_result r = run_pack({dir.file("big.webp"), "-o", dir.file("out.pic"), "--start", "44"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "plovent-pack: " + dir.file("big.webp") +
                         ": 56 frames of 10000 x 4000 pixels to compose, more than plovent-pack composes (2000 "
                         "million pixels)\n");
    EXPECT_LT(r.peak_kib, memory_ceiling_kib);
}

// A still WebP is one frame: among twelve images it is that image.
TEST(AnimatedWebp, AStillWebpAmongTwelveImagesIsItsPicture)
{
    temp_folder dir;
    bytes pixels(std::size_t(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const std::uint8_t g = grey_of_index(int(i / 4 % width) / 2);
        pixels[i] = pixels[i + 1] = pixels[i + 2] = g;
        pixels[i + 3] = 255;
    }
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(pixels.data(), width, height, width * 4, &encoded);
    ASSERT_GT(size, 0u);
    write_file(dir.file("still.webp"), bytes(encoded, encoded + size));
    WebPFree(encoded);
    std::vector<std::string> args(12, dir.file("still.webp"));
    args.insert(args.end(), {"-o", dir.file("out.pic")});
    const run_result r = run_pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const bytes picture = read_file(dir.file("out.pic"));
    ASSERT_EQ(picture.size(), frame_size * 12);
    for (int x = 0; x < width; ++x) ASSERT_EQ(picture[11 * frame_size + 50 * width + std::size_t(x)], x / 2) << x;
}

}  // namespace
