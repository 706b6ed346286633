// Animated GIFs are composed frame by frame as viewers show them: each
// frame's disposal (none, back to transparent, back to what was there
// before) is checked against the frames ImageMagick composes from the same
// file, pixel for pixel.
#include "gif_reading.h"
#include "pack_test_support.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>

using namespace pack_test;

namespace {

// Writes small GIFs, has ImageMagick's convert compose them into one PNG per frame, and compares
// those with the frames pack::compose_gif_frames hands to its callback. The painters flat, holed
// and background give frames contents in which a wrongly restored or cleared pixel shows up. The
// comparison needs convert and is skipped without it. The second test needs no outside tool and
// checks that composing stops at the last needed frame while counting goes on. The screen is kept
// small, 12 x 10, and some frames reach past its edge.
constexpr int screen_width = 12, screen_height = 10;

// The shell's own lookup is used and its output thrown away; an exit status of 0 means that
// convert was found on the PATH.
bool have_convert() { return std::system("command -v convert >/dev/null 2>&1") == 0; }

// ImageMagick's composed frame k, as 8-bit RGBA.
bytes composed_by_imagemagick(const temp_folder& dir, int k)
{
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call. The format must then be chosen between the two read calls, because PNG_IMAGE_SIZE and
    // the final read depend on it: 12 x 10 pixels of RGBA take 480 bytes.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    char name[32];
    std::snprintf(name, sizeof name, "frame%02d.png", k);
    if (!png_image_begin_read_from_file(&image, dir.file(name).c_str())) {
        ADD_FAILURE() << name << ": " << image.message;
        return {};
    }
    image.format = PNG_FORMAT_RGBA;
    bytes pixels(PNG_IMAGE_SIZE(image));
    EXPECT_EQ(int(image.width), screen_width);
    EXPECT_EQ(int(image.height), screen_height);
    // The null background is fine because RGBA keeps the alpha channel, and a row stride of 0
    // means rows packed without gaps, the layout differences() walks through.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        ADD_FAILURE() << name << ": " << image.message;
    return pixels;
}

// Pixels that differ, a fully transparent pixel matching any other.
int differences(const bytes& ours, const bytes& theirs)
{
    int count = 0;
    for (std::size_t i = 0; i + 3 < std::min(ours.size(), theirs.size()); i += 4) {
        // Colour under zero alpha is invisible and the two composers may leave different values
        // there, so it is ignored when both pixels are fully transparent. If just one of them is,
        // the pixels count as different.
        if (ours[i + 3] == 0 && theirs[i + 3] == 0) continue;
        count += !std::equal(&ours[i], &ours[i + 4], &theirs[i]);
    }
    // A size mismatch adds one. Without it an empty buffer, as returned when a PNG cannot be read,
    // would compare no pixels and pass as equal.
    return count + int(ours.size() != theirs.size());
}

auto flat(int index)
{
    // The index is captured by value because the painter is stored in a frame and called after
    // flat() has returned.
    return [index](int, int) { return std::uint8_t(index); };
}
// A frame-sized pattern with a transparent hole in its middle (index 0).
auto holed(int base)
{
    // Index 0 falls on every third diagonal, where x + y is a multiple of 3, so the transparent
    // pixels are spread over the frame and let the earlier picture show through in many places.
    // The bases in use keep the other indices between 1 and 255: holed(200) on a 6 x 5 frame ends
    // at 200 + 5 + 16 = 221.
    return [base](int x, int y) { return std::uint8_t((x + y) % 3 == 0 ? 0 : base + x + 4 * y); };
}
// Gives each of the 120 screen pixels its own index, from 10 to 10 + 11 + 12 * 9 = 129, so
// restoring from a shifted position would show as a difference.
const auto background = [](int x, int y) { return std::uint8_t(10 + x + screen_width * y); };

struct disposal_case {
    const char* name;
    std::vector<gif_frame> frames;
};

TEST(GifDisposal, FramesMatchThoseImagemagickComposes)
{
    if (!have_convert()) GTEST_SKIP() << "ImageMagick's convert is not installed (scripts/setup.sh --test installs it)";
    const disposal_case cases[] = {
        {"none: each frame is drawn over the last",
         {{0, 0, screen_width, screen_height, DISPOSE_DO_NOT, -1, background},
          {2, 1, 5, 4, DISPOSE_DO_NOT, 0, holed(150)},
          {4, 3, 6, 5, DISPOSE_DO_NOT, 0, holed(200)}}},
        {"unspecified is the same as none",
         {{0, 0, screen_width, screen_height, DISPOSAL_UNSPECIFIED, -1, background},
          {1, 1, 4, 4, DISPOSAL_UNSPECIFIED, 0, holed(120)},
          {3, 2, 4, 4, DISPOSAL_UNSPECIFIED, 0, holed(180)}}},
        {"background: a frame's rectangle is cleared to transparent",
         {{0, 0, screen_width, screen_height, DISPOSE_DO_NOT, -1, background},
          {2, 1, 5, 4, DISPOSE_BACKGROUND, 0, holed(150)},
          {6, 5, 3, 3, DISPOSE_BACKGROUND, -1, flat(220)},
          {1, 1, 4, 7, DISPOSE_DO_NOT, 0, holed(60)}}},
        {"previous: a frame's rectangle goes back to what was under it",
         {{0, 0, screen_width, screen_height, DISPOSE_DO_NOT, -1, background},
          {2, 1, 5, 4, DISPOSE_PREVIOUS, 0, holed(150)},
          {4, 3, 6, 5, DISPOSE_PREVIOUS, 0, holed(200)},
          {0, 0, 3, 3, DISPOSE_DO_NOT, -1, flat(90)},
          {5, 5, 4, 4, DISPOSE_DO_NOT, 0, holed(30)}}},
        // Where no frame has drawn stays transparent, as browsers show it.
        // (ImageMagick paints it in the background colour instead when the
        // first frame has no transparent index, so this one has one.)
        {"previous on the first frame goes back to transparent",
         {{1, 1, 8, 6, DISPOSE_PREVIOUS, 0, flat(77)},
          {3, 2, 6, 6, DISPOSE_DO_NOT, 0, holed(100)},
          {0, 0, 2, 2, DISPOSE_BACKGROUND, -1, flat(5)}}},
        {"frames reaching past the screen are cut at its edge",
         {{0, 0, screen_width, screen_height, DISPOSE_DO_NOT, -1, background},
          {8, 6, 8, 8, DISPOSE_DO_NOT, 0, holed(100)},
          {10, 8, 5, 5, DISPOSE_PREVIOUS, -1, flat(200)},
          {9, 0, 6, 3, DISPOSE_BACKGROUND, -1, flat(33)},
          {0, 0, 2, 2, DISPOSE_DO_NOT, -1, flat(7)}}},
        {"every disposal in turn, one frame interlaced",
         {{0, 0, screen_width, screen_height, DISPOSE_BACKGROUND, -1, background},
          {0, 0, screen_width, screen_height, DISPOSE_DO_NOT, 0, holed(40), true},
          {3, 3, 5, 5, DISPOSE_PREVIOUS, -1, flat(250)},
          {2, 0, 7, 9, DISPOSE_BACKGROUND, 0, holed(70), true},
          {0, 6, 12, 4, DISPOSE_PREVIOUS, 0, holed(130)},
          {5, 2, 2, 2, DISPOSE_DO_NOT, -1, flat(1)}}},
    };
    for (const disposal_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        write_gif(dir.file("in.gif"), screen_width, screen_height, c.frames);
        // -coalesce makes convert write each frame as the full composed screen instead of its own
        // rectangle. It fills in %02d itself, giving frame00.png, frame01.png and so on, the names
        // composed_by_imagemagick() builds.
        ASSERT_EQ(std::system(("convert " + dir.file("in.gif") + " -coalesce " + dir.file("frame%02d.png")).c_str()),
                  0);
        // The callback copies each frame's bytes, so the later comparison does not depend on how
        // long a view stays valid. The 1000 passed below is far beyond the last frame of these
        // cases, so all frames are composed.
        std::vector<bytes> ours;
        const int frames = pack::compose_gif_frames(
            "in.gif", read_file(dir.file("in.gif")), pack::image_limits{}, 1000,
            [&](int, const pack::rgba_view& f) { ours.emplace_back(f.pixels, f.pixels + f.bytes()); });
        ASSERT_EQ(frames, int(c.frames.size()));
        // The returned count and the number of callbacks are separate results, as the next test
        // shows, so both are checked before the frames are compared.
        ASSERT_EQ(ours.size(), c.frames.size());
        for (std::size_t k = 0; k < ours.size(); ++k)
            EXPECT_EQ(differences(ours[k], composed_by_imagemagick(dir, int(k))), 0) << "frame " << k;
    }
}

TEST(GifDisposal, FramesAfterTheLastNeededAreCountedNotDrawn)
{
    temp_folder dir;
    std::vector<gif_frame> frames;
    for (int k = 0; k < 30; ++k) frames.push_back({0, 0, 4, 4, DISPOSE_PREVIOUS, -1, flat(k)});
    write_gif(dir.file("in.gif"), 4, 4, frames);
    std::vector<int> drawn;
    // The 11 is the index of the last frame needed, counted from 0 and included, so twelve frames
    // are drawn. The other 18 must still be counted, since the tool reports how many frames a GIF
    // has.
    const int count = pack::compose_gif_frames("in.gif", read_file(dir.file("in.gif")), pack::image_limits{}, 11,
                                               [&](int k, const pack::rgba_view& f) {
                                                   drawn.push_back(k);
                                                   // Frame k is filled with index k, so the red byte of
                                                   // its first pixel is enough to compare with that
                                                   // table entry.
                                                   EXPECT_EQ(f.pixels[0], gif_colour(k)[0]) << "frame " << k;
                                               });
    EXPECT_EQ(count, 30);
    EXPECT_EQ(drawn.size(), 12u);
    EXPECT_EQ(drawn.back(), 11);
}

}  // namespace
