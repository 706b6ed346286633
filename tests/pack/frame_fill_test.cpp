// Twelve frames from fewer: five image files, or a five-frame GIF, make
// twelve by repeating them in order or playing them forward and back; the
// note says which frames were taken.
#include "pack_test_support.h"

#include <gtest/gtest.h>

using namespace pack_test;

namespace {

// Packs short animated GIFs and short lists of PNG files through the command-line tool and checks
// which source frame lands in each of the twelve output frames. Each source frame is one flat grey
// that packs to its own level, so a single pixel read from the middle of an output frame tells
// which source it came from. The GIF cases also compare the note on standard error word for word.
// The last test covers the runs that must fail, with their status, their message and no output
// file left.
constexpr int width = 128, height = 120;
constexpr std::size_t frame_size = std::size_t(width) * height;

// One GIF run. The shown list and the note state the same order twice, once for the pixels and
// once for the text, so a change to a row has to keep both in step.
struct fill_case {
    const char* name;
    int frames;  // in the GIF
    std::vector<std::string> options;
    std::vector<int> shown;  // the GIF frame in each of the twelve
    const char* note;        // after "plovent-pack: PATH: "
};

TEST(FrameFill, AShortGifMakesTwelveEachWay)
{
    // Going forward and back does not repeat the end frames: five frames run 0 to 4, then 3 down
    // to 0, a cycle of 2 * (5 - 1) = 8, so output frame 8 shows frame 0 again. One frame would
    // give a cycle of 0, which is why it has its own row. Start and step are applied before the
    // fill: of nine frames, start 1 and step 2 leave 1, 3, 5 and 7, and the cycle is then 6.
    const fill_case cases[] = {
        {"five, repeated",
         5,
         {"--fill", "repeat"},
         {0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1},
         "5 frames; took frames 0 to 4, repeated in order: 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0 and 1"},
        {"five, forward and back",
         5,
         {"--fill=bounce"},
         {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3},
         "5 frames; took frames 0 to 4, forward and back: 0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2 and 3"},
        {"two, forward and back",
         2,
         {"--fill", "bounce"},
         {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1},
         "2 frames; took frames 0 to 1, forward and back: 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0 and 1"},
        {"one, forward and back",
         1,
         {"--fill", "bounce"},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "1 frame; took frame 0, forward and back: 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 and 0"},
        {"every second of nine, from the first",
         9,
         {"--fill", "bounce", "--step", "2", "--start", "1"},
         {1, 3, 5, 7, 5, 3, 1, 3, 5, 7, 5, 3},
         "9 frames; took frames 1, 3, 5 and 7, forward and back: 1, 3, 5, 7, 5, 3, 1, 3, 5, 7, 5 and 3"},
        {"twelve or more need no fill",
         14,
         {"--fill", "repeat"},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         "14 frames; took frames 0 to 11"},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        // Frame k gets the grey of level 2k + 1, so frame 0 is level 1 and frame 4 is level 9. The
        // levels are odd and never 0, which keeps them apart from the letterbox bars: with tall
        // pixels a 16 x 15 image fills 128 x 100, leaving ten rows of index 0 above and below.
        write_animated_gif(dir.file("in.gif"), c.frames, 16, 15,
                           [](int k, int, int) { return grey_of_index(2 * k + 1); });
        std::vector<std::string> args{dir.file("in.gif"), "-o", dir.file("out.pic")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const run_result r = run_pack(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The whole text is compared, so an extra warning or a second line fails the test as well.
        EXPECT_EQ(r.err, "plovent-pack: " + dir.file("in.gif") + ": " + c.note + "\n");
        const bytes picture = read_file(dir.file("out.pic"));
        // Stops the case on a wrong size, since the loop below indexes into all twelve frames. The
        // pixel it reads, column 64 of row 60, lies well inside the image and clear of the bars.
        ASSERT_EQ(picture.size(), frame_size * 12);
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(picture[k * frame_size + 60 * width + 64], 2 * c.shown[std::size_t(k)] + 1) << "frame " << k;
    }
}

TEST(FrameFill, FewerImagesOrOneStillImageMakeTwelve)
{
    temp_folder dir;
    std::vector<std::string> five;
    // The five files hold levels 5, 15, 25, 35 and 45, so a frame taken from the wrong file cannot
    // pass for the right one.
    for (int i = 0; i < 5; ++i) {
        five.push_back(dir.file("f" + std::to_string(i) + ".png"));
        write_grey_png(five.back(), width, height, [i](int, int) { return grey_of_index(10 * i + 5); });
    }
    std::vector<std::string> args = five;
    args.insert(args.end(), {"-o", dir.file("out.pic"), "--fill", "bounce"});
    run_result r = run_pack(args);
    ASSERT_EQ(r.status, 0) << r.err;
    // Image files bring no note, unlike a GIF, where the frames taken are reported.
    EXPECT_EQ(r.err, "");
    bytes picture = read_file(dir.file("out.pic"));
    const int bounced[] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3};
    for (int k = 0; k < 12; ++k) EXPECT_EQ(picture[k * frame_size + 60 * width + 64], 10 * bounced[k] + 5) << k;

    // A single still image is accepted with a fill too. File 2 has level 10 * 2 + 5 = 25, expected
    // in all twelve frames.
    r = run_pack({five[2], "-o", dir.file("still.pic"), "--fill", "repeat"});
    ASSERT_EQ(r.status, 0) << r.err;
    picture = read_file(dir.file("still.pic"));
    for (int k = 0; k < 12; ++k) EXPECT_EQ(picture[k * frame_size + 60 * width + 64], 25) << k;
}

TEST(FrameFill, WithoutItFewerAreRefusedWithTheWayOut)
{
    temp_folder dir;
    write_animated_gif(dir.file("five.gif"), 5, 16, 15, [](int, int, int) { return 0; });
    write_grey_png(dir.file("one.png"), 8, 8, [](int, int) { return 0; });
    struct refusal {
        std::vector<std::string> inputs;
        const char* message;
    };
    // Five inputs are too few, so the message offers --fill. Thirteen are too many, which a fill
    // cannot mend, and the newline right after "13 images" proves that the hint is absent there.
    const refusal refusals[] = {
        {{dir.file("five.gif")},
         "five.gif: animated GIF has 5 frames, at least twelve are needed; --fill repeat or --fill bounce makes twelve "
         "from fewer"},
        {std::vector<std::string>(5, dir.file("one.png")),
         "need twelve images, or one animated GIF or WebP of at least twelve frames; got 5 images; --fill repeat or "
         "--fill bounce makes twelve from fewer"},
        {std::vector<std::string>(13, dir.file("one.png")),
         "need twelve images, or one animated GIF or WebP of at least twelve frames; got 13 images\n"},
    };
    for (const refusal& c : refusals) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.inputs;
        args.insert(args.end(), {"-o", dir.file("out.pic")});
        const run_result r = run_pack(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Frames count from 0, so a five-frame GIF ends at frame 4 and --start 5 selects nothing.
    // --fill does not rescue this, as there is no frame to repeat.
    const run_result beyond =
        run_pack({dir.file("five.gif"), "-o", dir.file("out.pic"), "--fill", "repeat", "--start", "5"});
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.err.find("five.gif: animated GIF has 5 frames, none of them from frame 5"), std::string::npos)
        << beyond.err;
    // After four refused runs the folder still holds just the two inputs, so none of them left
    // out.pic or a temporary file behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"five.gif", "one.png"}));
}

}  // namespace
