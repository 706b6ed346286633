// Whole runs through the video mode, the palette, the captions and the
// animation's last picture.
#include <gtest/gtest.h>

#include "harness.h"
#include "platform/virtual_pc/services/bios_video.h"

namespace {

using namespace plovent_test;

int count_pixels_not(const screen_shot& s, int first_row, int last_row, std::uint8_t value)
{
    int n = 0;
    for (int y = first_row; y <= last_row; ++y)
        for (int x = 0; x < 320; ++x)
            if (s.pixel(x, y) != value) ++n;
    return n;
}

// Pixel rows first..last hold only 0 and `index`, and at least one `index`.
void expect_band(const screen_shot& s, int first_row, int last_row, std::uint8_t index)
{
    int lit = 0, other = 0;
    for (int y = first_row; y <= last_row; ++y)
        for (int x = 0; x < 320; ++x) {
            std::uint8_t p = s.pixel(x, y);
            if (p == index) ++lit;
            else if (p != 0) ++other;
        }
    EXPECT_GT(lit, 0) << "rows " << first_row << "-" << last_row;
    EXPECT_EQ(other, 0) << "rows " << first_row << "-" << last_row;
}

TEST(VideoMode, TheCallersModeIsSavedAndRestoredWithAllItsBits)
{
    for (std::uint8_t start : {std::uint8_t(3), std::uint8_t(7), std::uint8_t(0x83)}) {
        SCOPED_TRACE(int(start));
        run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0"}, .initial_mode = start});
        EXPECT_EQ(r.exit_status, 0) << r.summary();
        EXPECT_EQ(r.modes, (std::vector<std::uint8_t>{start, 0x13, start}));
    }
}

TEST(Palette, GreysAndPrimariesOverTheDefaultPalette)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "1"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    const screen_shot& last = r.last_picture();
    for (int i = 0; i < 64; ++i) {
        std::uint8_t v = (std::uint8_t)i;
        EXPECT_EQ(last.colour(i), (std::array<std::uint8_t, 3>{v, v, v})) << "entry " << i;
    }
    EXPECT_EQ(last.colour(64), (std::array<std::uint8_t, 3>{63, 0, 0}));
    EXPECT_EQ(last.colour(65), (std::array<std::uint8_t, 3>{0, 63, 0}));
    EXPECT_EQ(last.colour(66), (std::array<std::uint8_t, 3>{0, 0, 63}));
    for (int i = 67; i < 256; ++i)
        for (int k = 0; k < 3; ++k) ASSERT_EQ(last.dac[i * 3 + k], virtual_pc::vga_default_palette[i * 3 + k]) << "entry " << i;
}

TEST(Palette, EveryPresentedScreenOfTheRunHasTheGreyPaletteOrTheDefaultOne)
{
    // The switch loads the defaults; from the palette load on, every screen
    // shown has the greys (no screen shows a half-loaded palette).
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "1"}});
    ASSERT_FALSE(r.screens.empty());
    const auto& grey = r.last_picture().dac;
    for (const screen_shot& s : r.screens) {
        bool is_default = std::equal(s.dac.begin(), s.dac.end(), virtual_pc::vga_default_palette.begin());
        EXPECT_TRUE(is_default || s.dac == grey) << "screen at tick " << s.tick;
    }
    EXPECT_EQ(r.screens.back().dac, grey);
}

TEST(Captions, AutoRunOfZeroCyclesEndsWithEmptyPanelsAndColouredCaptions)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0", "Hello"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    const screen_shot& last = r.last_picture();
    EXPECT_EQ(count_pixels_not(last, 0, 119, 0), 0) << "panels";
    expect_band(last, 120, 127, 64);  // FAST and SLOW, red
    expect_band(last, 144, 151, 63);  // the screen text, white
    expect_band(last, 184, 191, 65);  // the title, green
    EXPECT_EQ(count_pixels_not(last, 128, 143, 0), 0);
    EXPECT_EQ(count_pixels_not(last, 152, 183, 0), 0);
    EXPECT_EQ(count_pixels_not(last, 192, 199, 0), 0);
    EXPECT_EQ(r.standard_output, "      FAST                SLOW\r\nHelloPlovent Quirasette\r\n");
}

TEST(Captions, RedirectedStandardOutputTakesTheCaptionsAndTheScreenStaysEmpty)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0", "Hi"},
                                .stdout_is_console = false});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    EXPECT_EQ(r.stdout_file, "      FAST                SLOW\nHiPlovent Quirasette\n");
    EXPECT_EQ(r.console, "");
    EXPECT_EQ(count_pixels_not(r.last_picture(), 0, 199, 0), 0);
}

// The fast panel holds frame `fast`, the slow panel frame `slow`.
void expect_panels(const screen_shot& s, int fast, int slow)
{
    int wrong_fast = 0, wrong_slow = 0;
    for (int row = 0; row < 120; ++row)
        for (int c = 0; c < 128; ++c) {
            if (s.pixel(c, row) != picture_byte(fast, row, c)) ++wrong_fast;
            if (s.pixel(160 + c, row) != picture_byte(slow, row, c)) ++wrong_slow;
        }
    EXPECT_EQ(wrong_fast, 0) << "fast panel, frame " << fast << ", tick " << s.tick;
    EXPECT_EQ(wrong_slow, 0) << "slow panel, frame " << slow << ", tick " << s.tick;
}

TEST(Animation, EachStepIsShownThreeTicksApartAndTheLastPictureStays)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "2"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    // 2 cycles of 12 steps of 3 ticks.
    EXPECT_EQ(r.end_tick, 72);
    expect_panels(r.last_picture(), 11, 1);
    // Step k of cycle c draws at tick 3 (12 (c - 1) + k + 1); it is shown
    // at the first present after that.
    for (int step = 0; step < 24; ++step) {
        std::int64_t drawn = 3 * (step + 1);
        auto shown = std::find_if(r.screens.begin(), r.screens.end(),
                                  [&](const screen_shot& s) { return s.tick >= drawn; });
        ASSERT_NE(shown, r.screens.end()) << "step " << step;
        expect_panels(*shown, step % 12, step / 12);
    }
}

TEST(Animation, ScreensArePresentedOnlyWhenChangedAndAtMost70TimesASecond)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "1", "text"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    ASSERT_GE(r.screens.size(), 12u);
    for (std::size_t i = 1; i < r.screens.size(); ++i) {
        const screen_shot& a = r.screens[i - 1];
        const screen_shot& b = r.screens[i];
        // One tick is about 55 ms, more than 1/70 s: never two in one tick.
        EXPECT_GT(b.tick, a.tick) << "screen " << i;
        EXPECT_TRUE(a.video != b.video || a.dac != b.dac) << "screen " << i << " repeats the one before";
    }
}

TEST(Animation, RunsAcrossMidnight)
{
    // 1,573,040 ticks a day: start 10 ticks before the count goes back to 0.
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "1"}, .start_tick = 0x1800B0 - 10});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    EXPECT_EQ(r.end_tick, 36);
    expect_panels(r.last_picture(), 11, 0);
}

}  // namespace
