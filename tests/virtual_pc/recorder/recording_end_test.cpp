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

TEST(RecordingEnd, TheLastScreenLastsUntilTheRunEnds)
{
    // The first screen is shown at tick 0 and a step copies a frame every
    // three ticks after it.
    struct end_case {
        const char* what;
        std::vector<std::string> args;
        std::vector<key_press> keys;
        int signal;
        std::int64_t last_screen_tick, end_tick;
    };
    const end_case cases[] = {
        // Auto mode returns straight after its last copy: the last screen
        // is shown for no time at all, which a GIF says as 1 cs (0 would
        // mean no time given, which viewers read as a tenth of a second).
        {"auto mode, ended at its last copy", {picture_arg, "a", "1"}, {}, 0, 36, 36},
        // The key comes during the wait before the copy at tick 42; the
        // poll after that copy reads it, and its echo is the last screen.
        {"a key, ended at the poll after a copy", {picture_arg}, {key('q', 40)}, 0, 42, 42},
        // The frame copied at tick 39 stays until the signal is taken.
        {"SIGTERM between two copies", {picture_arg}, {terminate(41)}, SIGTERM, 39, 41},
    };
    for (const end_case& c : cases) {
        SCOPED_TRACE(c.what);
        temp_folder folder;
        const std::string gif_path = folder.file("run.gif");
        run_result r = run_plovent({.picture = make_picture(picture_bytes, grey_levels),
                                    .args = c.args,
                                    .keys = c.keys,
                                    .customise = [&](virtual_pc::machine_setup& setup) {
                                        std::string error;
                                        setup.displays.push_back(virtual_pc::make_gif_recorder(
                                            gif_path, virtual_pc::video_memory_size, error));
                                    }});
        EXPECT_EQ(r.signal, c.signal) << r.summary();
        if (!c.signal) EXPECT_EQ(r.screens.back().tick, c.last_screen_tick);
        gif_recording gif = read_gif(gif_path);
        ASSERT_TRUE(gif.read) << gif.error;
        const std::int64_t shown =
            std::max<std::int64_t>(ticks_to_centiseconds(c.end_tick) - ticks_to_centiseconds(c.last_screen_tick), 1);
        EXPECT_EQ(gif.frames.back().delay_cs, shown);
        EXPECT_EQ(gif.total_delay_cs(), ticks_to_centiseconds(c.last_screen_tick) + shown);
    }
}

}  // namespace
