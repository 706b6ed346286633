// The built plovent recording a whole run: the GIF shows what the program
// drew, step by step, with the program's timing.
#include <gtest/gtest.h>

#include <csignal>
#include <set>

#include "gif_reading.h"
#include "platform/virtual_pc/recorder/gif_timing.h"
#include "program_run.h"
#include "temp_folder.h"
#include "test_picture.h"
#include "test_screens.h"

namespace {

using namespace plovent_test;
using namespace plovent_test;

// Runs plovent with env on top of a clean environment, in a pseudo-terminal
// of its own (its console) or with pipes and no terminal; the output is the
// terminal's, or standard error's with pipes.
program_result run_plovent(const std::vector<std::string>& args, const std::vector<std::string>& env, bool in_terminal,
                           int terminate_after_ms = 0)
{
    program_run run{.arguments = args, .connect = in_terminal ? connection::terminal : connection::pipes};
    run.environment = {"TERM=xterm-256color"};
    run.environment.insert(run.environment.end(), env.begin(), env.end());
    if (terminate_after_ms > 0) run.steps.push_back(signal_at(std::chrono::milliseconds(terminate_after_ms), SIGTERM));
    program_result r = run_program(run);
    if (!in_terminal) r.output = r.error;
    return r;
}

// Each run plays the test picture in the grey levels 0 to 63, so that each
// frame is seen through the program's own palette, from a folder of its own.
class RecordingRun : public testing::Test {
protected:
    void SetUp() override { write_picture(picture, grey_levels); }
    temp_folder folder;
    const std::string picture = folder.file("torus.pic");
};

// The colours of the pixels that are not black on pixel rows top to top + 7.
std::set<std::array<std::uint8_t, 3>> text_colours(const rgb_screen& shown, int top, int left, int right)
{
    std::set<std::array<std::uint8_t, 3>> out;
    for (int y = top; y < top + 8; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint8_t* c = &shown[((std::size_t)y * 320 + x) * 3];
            if (c[0] || c[1] || c[2]) out.insert({c[0], c[1], c[2]});
        }
    return out;
}

TEST_F(RecordingRun, TheGifShowsTheTwoPanelsAndCaptionsStepByStep)
{
    std::string gif_path = folder.file("run.gif");

    program_result run = run_plovent(
        {picture, "a", "2", "Hello"},
        {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path, "PLOVENT_RECORD_SIZE=320x200"},
        true);
    ASSERT_EQ(run.status(), 0) << run.output;

    gif_recording gif = read_gif(gif_path);
    ASSERT_TRUE(gif.read) << gif.error;
    ASSERT_FALSE(gif.frames.empty());

    std::vector<int> fast{-1};
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int k = 0; k < 12; ++k) fast.push_back(k);
    EXPECT_EQ(panel_sequence(gif, 0), fast);
    EXPECT_EQ(panel_sequence(gif, 160), (std::vector<int>{-1, 0, 1}));

    // Captions from the first frame on: labels red under their panels,
    // the screen text white, the title green.
    using colours = std::set<std::array<std::uint8_t, 3>>;
    const colours red{{255, 0, 0}}, white{{255, 255, 255}}, green{{0, 255, 0}};
    for (const gif_frame* f : {&gif.frames.front(), &gif.frames.back()}) {
        EXPECT_EQ(text_colours(f->shown, 120, 0, 128), red) << "FAST";
        EXPECT_EQ(text_colours(f->shown, 120, 160, 288), red) << "SLOW";
        EXPECT_EQ(text_colours(f->shown, 144, 0, 320), white) << "Hello";
        EXPECT_EQ(text_colours(f->shown, 184, 0, 320), green) << "title";
    }

    // Captions shown through the first wait, then one frame a step of three
    // ticks; the last picture goes at once, with the switch back, and lasts
    // the shortest time a GIF can say.
    ASSERT_EQ(gif.frames.size(), 1u + 24u);
    for (std::size_t i = 0; i + 1 < gif.frames.size(); ++i) {
        int d = gif.frames[i].delay_cs;
        EXPECT_TRUE(d == 16 || d == 17) << "frame " << i << ": " << d;
    }
    EXPECT_EQ(gif.frames.back().delay_cs, 1);
    EXPECT_EQ(gif.total_delay_cs(), virtual_pc::ticks_to_centiseconds(24 * 3) + 1);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"run.gif", "torus.pic"}));
}

TEST_F(RecordingRun, AnUnwritableRecordingEndsTheProgramBeforeItStarts)
{
    std::string gif_path = folder.file("missing/run.gif");

    program_result run = run_plovent({picture, "a", "1"}, {"PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path}, false);
    EXPECT_EQ(run.status(), 3);
    EXPECT_EQ(run.output, "plovent: cannot record to " + gif_path + ": No such file or directory\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"torus.pic"});
}

TEST_F(RecordingRun, ARunEndedByASignalLeavesAFinishedGifOrNone)
{
    // On the real clock the program sleeps through most of each step, so the
    // signal nearly always finds the recorder between frames: the GIF is
    // finished up to the last tick seen. Should it come in the middle of a
    // frame, the file is thrown away. Never a broken GIF, never a stray
    // temporary file.
    std::string gif_path = folder.file("cut.gif");

    program_result run = run_plovent(
        {picture}, {"PLOVENT_DISPLAY=none", "PLOVENT_RECORD=" + gif_path, "PLOVENT_RECORD_SIZE=320x200"}, true, 600);
    EXPECT_EQ(run.signal, SIGTERM) << run.status() << " " << run.output;
    std::vector<std::string> names = folder.names();
    if (names.size() == 2u) {
        EXPECT_EQ(names, (std::vector<std::string>{"cut.gif", "torus.pic"}));
        gif_recording gif = read_gif(gif_path);
        ASSERT_TRUE(gif.read) << gif.error;
        EXPECT_GE(gif.frames.size(), 2u) << "the captions, then at least the first step";
        EXPECT_EQ(panel_sequence(gif, 0).front(), -1);
    } else {
        EXPECT_EQ(names, std::vector<std::string>{"torus.pic"});
    }
}

TEST_F(RecordingRun, ByDefaultEachPixelIsRepeatedToTheScreensShape)
{
    // 640 x 480 unless asked otherwise: columns doubled, rows two or three
    // times (twelve for every five), so the recording looks like the 4:3
    // screen.
    std::string gif_path = folder.file("run.gif");
    program_result run = run_plovent({picture, "a", "1", "Hello"},
                                     {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path},
                                     true);
    ASSERT_EQ(run.status(), 0) << run.output;
    gif_recording gif = read_gif(gif_path);
    ASSERT_TRUE(gif.read) << gif.error;
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    ASSERT_EQ(gif.frames.size(), 1u + 12u);
    // The last picture, row by row: recorded row y shows screen row
    // y * 5 / 12, each screen pixel twice side by side.
    const rgb_screen& shown = gif.frames[6].shown;
    const std::uint8_t* first = &shown[0];
    EXPECT_EQ(first[0], virtual_pc::dac_to_8bit(picture_byte(5, 0, 0, grey_levels)));
    for (int y : {0, 2, 3, 5, 287, 479}) {
        for (int x : {0, 1, 2, 255, 256, 639}) {
            const std::uint8_t* c = &shown[((std::size_t)y * 640 + x) * 3];
            const int row = y * 5 / 12, column = x / 2;
            if (row < 120 && column < 128) {
                EXPECT_EQ(c[0], virtual_pc::dac_to_8bit(picture_byte(5, row, column, grey_levels))) << x << "," << y;
            }
        }
    }
    // The captions stand where they do on the screen, 2.4 times as low.
    auto any_red_in_rows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 640; ++x)
                if (shown[((std::size_t)y * 640 + x) * 3] == 255 && shown[((std::size_t)y * 640 + x) * 3 + 1] == 0) return true;
        return false;
    };
    EXPECT_TRUE(any_red_in_rows(288, 307)) << "FAST and SLOW on screen rows 120 to 127";
    EXPECT_FALSE(any_red_in_rows(0, 288));
}

TEST_F(RecordingRun, WithStandardOutputAsTheConsoleAScriptsRecordingHasItsCaptions)
{
    // From a script standard output is a file, and it takes the captions as
    // on DOS; PLOVENT_STDOUT=console draws them on the screen instead and
    // leaves the file alone.
    struct console_case {
        const char* setting;
        bool captions_drawn;
        std::string standard_output;
    } cases[] = {
        {nullptr, false, "      FAST                SLOW\nHelloPlovent Quirasette\n"},
        {"PLOVENT_STDOUT=auto", false, "      FAST                SLOW\nHelloPlovent Quirasette\n"},
        {"PLOVENT_STDOUT=console", true, ""},
    };
    for (const console_case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        std::string gif_path = folder.file("run.gif");
        program_run run{.arguments = {picture, "a", "1", "Hello"},
                        .environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path,
                                        "PLOVENT_RECORD_SIZE=320x200"}};
        if (c.setting) run.environment.push_back(c.setting);
        program_result r = run_program(run);
        ASSERT_EQ(r.status(), 0) << r.summary();
        EXPECT_EQ(r.output, c.standard_output);
        gif_recording gif = read_gif(gif_path);
        ASSERT_TRUE(gif.read) << gif.error;
        const bool drawn = !text_colours(gif.frames.back().shown, 184, 0, 320).empty();
        EXPECT_EQ(drawn, c.captions_drawn);
    }
}

TEST_F(RecordingRun, ARecordingThatFailsEndsTheRunWithTheErrorStatus)
{
    // The disk fills up while recording: the message as ever, no file, and
    // status 3 where the program itself ended with 0.
    std::string gif_path = folder.file("full.gif");
    program_result r = run_program({.arguments = {picture, "a", "2"},
                                    .environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual",
                                                    "PLOVENT_RECORD=" + gif_path},
                                    .file_size_limit = 30000});
    EXPECT_EQ(r.status(), 3);
    EXPECT_NE(r.error.find("plovent: recording to " + gif_path + " failed"), std::string::npos) << r.summary();
    EXPECT_EQ(folder.names(), std::vector<std::string>{"torus.pic"});
}

}  // namespace
