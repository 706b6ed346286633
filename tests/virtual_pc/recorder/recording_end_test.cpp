// How long a recording's last screen lasts: until the run ends, however it
// ends. The program runs on the virtual PC of the test harness, on the
// virtual clock, so every tick is known.
#include <gtest/gtest.h>

#include <csignal>

#include "gif_reading.h"
#include "harness.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/recorder/gif_recorder.h"
#include "platform/virtual_pc/recorder/gif_timing.h"
#include "temp_folder.h"
#include "test_picture.h"

namespace {

using namespace plovent_test;
using virtual_pc::ticks_to_centiseconds;

// Runs the program on the virtual PC recording into gif_path, on the real
// clock or the virtual one.
run_result run_recorded(const std::vector<std::string>& args, const std::vector<key_press>& keys,
                        const std::string& gif_path, bool real_clock = false)
{
    return run_plovent({.picture = make_picture(picture_bytes, grey_levels),
                        .args = args,
                        .keys = keys,
                        .customise = [&](virtual_pc::machine_setup& setup) {
                            if (real_clock) setup.clock = virtual_pc::clock_kind::real;
                            std::string error;
                            setup.displays.push_back(
                                virtual_pc::make_gif_recorder(gif_path, virtual_pc::video_memory_size, error));
                        }});
}

TEST(RecordingEnd, AScreenTheRunEndsRightAfterLastsOneCentisecond)
{
    // The first screen is shown at tick 0 and a step copies a frame every
    // three ticks after it. A GIF says "no time" as 1 cs: 0 would mean no
    // time given, which viewers read as a tenth of a second.
    struct end_case {
        const char* what;
        std::vector<std::string> args;
        std::vector<key_press> keys;
        std::int64_t last_screen_tick;
    };
    const end_case cases[] = {
        // Auto mode returns straight after its last copy.
        {"auto mode, ended at its last copy", {picture_arg, "a", "1"}, {}, 36},
        // The key comes during the wait before the copy at tick 42; the
        // poll after that copy reads it, and its echo is the last screen.
        {"a key, ended at the poll after a copy", {picture_arg}, {key('q', 40)}, 42},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_folder folder;
        const std::string gif_path = folder.file("run.gif");
        run_result r = run_recorded(c.args, c.keys, gif_path);
        ASSERT_FALSE(r.screens.empty()) << r.summary();
        EXPECT_EQ(r.screens.back().tick, c.last_screen_tick);
        gif_recording gif = read_gif(gif_path);
        ASSERT_TRUE(gif.read) << gif.error;
        EXPECT_EQ(gif.frames.back().delay_cs, 1);
        EXPECT_EQ(gif.total_delay_cs(), ticks_to_centiseconds(c.last_screen_tick) + 1);
    }
}

TEST(RecordingEnd, ASignalEndsTheLastScreenWhenItIsTaken)
{
    // On the real clock (a wait of the virtual one jumps past its ticks at
    // once): SIGTERM comes as the first wait ends, at tick 3, and is taken
    // before the first copy is shown. The first screen stayed through the
    // wait, so its frame lasts the wait, not the 1 cs of a screen ended at
    // once.
    temp_folder folder;
    const std::string gif_path = folder.file("run.gif");
    run_result r = run_recorded({picture_arg}, {terminate(3)}, gif_path, true);
    EXPECT_EQ(r.signal, SIGTERM) << r.summary();
    gif_recording gif = read_gif(gif_path);
    ASSERT_TRUE(gif.read) << gif.error;
    ASSERT_EQ(gif.frames.size(), 1u) << "the captions over empty panels";
    // Taken in tick 3, or in tick 4 on a machine slow to wake.
    EXPECT_GE(gif.frames.back().delay_cs, ticks_to_centiseconds(3));
    EXPECT_LE(gif.frames.back().delay_cs, ticks_to_centiseconds(4));
}

}  // namespace
