// Packing exact grey levels and unpacking them gives the same levels back,
// whatever the dithering; colours become the luminance of their light.
#include "pack_test_support.h"

#include <gtest/gtest.h>

using namespace pack_test;

namespace {

constexpr int width = 128, height = 120, frames = 12;
constexpr std::size_t frame_size = std::size_t(width) * height;

// Every level appears in every frame, and no two frames are alike.
int pattern_index(int k, int x, int y) { return (x + 2 * y + 5 * k) % 64; }

std::vector<std::string> twelve_pattern_pngs(const temp_folder& dir)
{
    std::vector<std::string> paths;
    for (int k = 0; k < frames; ++k) {
        paths.push_back(dir.file("in" + std::to_string(k) + ".png"));
        write_grey_png(paths.back(), width, height,
                       [k](int x, int y) { return grey_of_index(pattern_index(k, x, y)); });
    }
    return paths;
}

class RoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(RoundTrip, ExactGreyLevelsComeBackUnchanged)
{
    temp_folder dir;
    std::vector<std::string> args = twelve_pattern_pngs(dir);
    args.insert(args.end(), {"-o", dir.file("out.pic"), "--dither", GetParam()});
    const run_result packed = run_pack(args);
    ASSERT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(packed.err, "");

    const bytes picture = read_file(dir.file("out.pic"));
    ASSERT_EQ(picture.size(), frame_size * frames);
    for (int k = 0; k < frames; ++k)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(picture[k * frame_size + std::size_t(y) * width + x], pattern_index(k, x, y))
                    << "frame " << k << " row " << y << " column " << x;

    const run_result unpacked = run_pack({"--unpack", dir.file("out.pic"), dir.file("frames")});
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    for (int k = 0; k < frames; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/frame%02d.png", k);
        int w = 0, h = 0;
        const bytes grey = read_grey_png(dir.file(name), w, h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                ASSERT_EQ(grey[std::size_t(y) * width + x], grey_of_index(pattern_index(k, x, y)))
                    << name << " row " << y << " column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(EachDither, RoundTrip, ::testing::Values("none", "ordered", "fs"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ColourInput, BecomesTheGreyOfItsLuminanceInLinearLight)
{
    // Rec. 709 weights applied to linear light, then encoded back: a
    // weighting of the encoded values would give red 19, green 38, blue 7.
    struct colour_case {
        const char* name;
        rgb colour;
        int index;
    };
    const colour_case cases[] = {
        {"black", {0, 0, 0}, 0},     {"white", {255, 255, 255}, 63},    {"red", {255, 0, 0}, 31},
        {"green", {0, 255, 0}, 54},  {"blue", {0, 0, 255}, 19},         {"yellow", {255, 255, 0}, 61},
        {"cyan", {0, 255, 255}, 57}, {"grey 128", {128, 128, 128}, 32}, {"dark blue-grey", {20, 40, 60}, 10},
    };
    constexpr int band = width / 16;  // one vertical band of 8 columns per case
    temp_folder dir;
    write_rgb_png(dir.file("bands.png"), width, height, [&](int x, int) {
        const std::size_t i = std::size_t(x / band);
        return i < std::size(cases) ? cases[i].colour : rgb{0, 0, 0};
    });
    std::vector<std::string> args(frames, dir.file("bands.png"));
    args.insert(args.end(), {"-o", dir.file("out.pic")});
    const run_result r = run_pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const bytes picture = read_file(dir.file("out.pic"));
    ASSERT_EQ(picture.size(), frame_size * frames);
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(picture[60 * width + i * band + band / 2], cases[i].index) << cases[i].name;
}

TEST(Unpack, ShowsIndicesBeyondTheGreysAsWhiteAndSaysSo)
{
    temp_folder dir;
    bytes picture(frame_size * frames, 10);
    picture[3 * frame_size + 5] = 64;  // frame 3: the player's red
    picture[3 * frame_size + 6] = 255;
    picture.resize(picture.size() + 1000, 200);  // bytes after the twelve frames are not part of the picture
    write_file(dir.file("odd.pic"), picture);

    const run_result r = run_pack({"--unpack", dir.file("odd.pic"), dir.file("frames")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("odd.pic: 1 frame holds indices above 63, shown as white"), std::string::npos) << r.err;
    int w = 0, h = 0;
    const bytes grey = read_grey_png(dir.file("frames/frame03.png"), w, h);
    ASSERT_EQ(grey.size(), frame_size);
    EXPECT_EQ(grey[4], grey_of_index(10));
    EXPECT_EQ(grey[5], 255);
    EXPECT_EQ(grey[6], 255);
}

// Only the twelve frames are read, as plovent reads them: a device with no
// end unpacks like any picture file.
TEST(Unpack, ReadsOnlyTheFramesOfAFileWithNoEnd)
{
    temp_folder dir;
    const run_result r = run_pack({"--unpack", "/dev/zero", dir.file("frames")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.peak_kib, memory_ceiling_kib);
    int w = 0, h = 0;
    const bytes grey = read_grey_png(dir.file("frames/frame11.png"), w, h);
    EXPECT_EQ(grey, bytes(frame_size, 0));
}

// With --pixels tall each frame comes out as the display shows it, its
// rows 6/5 as tall: 128 x 144. Packed again (for tall pixels, the default)
// the PNGs fill the frame, and the levels away from an edge come back.
TEST(Unpack, TallPixelsGiveTheShapeTheDisplayShows)
{
    temp_folder dir;
    bytes picture(frame_size * frames);
    for (int k = 0; k < frames; ++k)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) picture[k * frame_size + std::size_t(y) * width + x] = y < 60 ? 10 : 50 + k;
    write_file(dir.file("in.pic"), picture);
    const run_result r = run_pack({"--unpack", dir.file("in.pic"), dir.file("frames"), "--pixels", "tall"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> pngs;
    for (int k = 0; k < frames; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/frame%02d.png", k);
        pngs.push_back(dir.file(name));
        int w = 0, h = 0;
        const bytes grey = read_grey_png(pngs.back(), w, h);
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, 144);
        // The edge between rows 59 and 60 lies between rows 71 and 72,
        // which are drawn between the two levels.
        for (int y : {0, 70})
            EXPECT_EQ(grey[std::size_t(y) * width + 5], grey_of_index(10)) << name << " row " << y;
        for (int y : {73, 143})
            EXPECT_EQ(grey[std::size_t(y) * width + 5], grey_of_index(50 + k)) << name << " row " << y;
    }
    pngs.insert(pngs.end(), {"-o", dir.file("again.pic")});
    const run_result again = run_pack(pngs);
    ASSERT_EQ(again.status, 0) << again.err;
    const bytes repacked = read_file(dir.file("again.pic"));
    ASSERT_EQ(repacked.size(), picture.size());
    for (int k = 0; k < frames; ++k)
        for (int y : {0, 58, 61, 119})
            for (int x : {0, 64, 127})
                EXPECT_EQ(repacked[k * frame_size + std::size_t(y) * width + x],
                          picture[k * frame_size + std::size_t(y) * width + x])
                    << "frame " << k << " row " << y << " column " << x;
}

}  // namespace
