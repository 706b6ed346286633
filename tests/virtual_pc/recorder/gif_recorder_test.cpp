// The recorder fed screens directly: what the written GIF shows, frame by
// frame, and when; how small it keeps the frames; and how the file comes
// into being.
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gif_reading.h"
#include "platform/virtual_pc/recorder/gif_recorder.h"
#include "platform/virtual_pc/recorder/gif_timing.h"
#include "temp_folder.h"
#include "test_screens.h"

namespace {

using namespace plovent_test;

std::unique_ptr<virtual_pc::display> recorder_for(const std::string& path)
{
    std::string error;
    auto r = virtual_pc::make_gif_recorder(path, error);
    EXPECT_NE(r, nullptr) << error;
    return r;
}

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(TicksToCentiseconds, RoundsTheExactTimeOfTheTicks)
{
    struct row {
        std::int64_t ticks, centiseconds;
    } rows[] = {
        {0, 0},     {1, 5},       {2, 11},      {3, 16},  // 16.48
        {6, 33},    {9, 49},      {12, 66},     {36, 198},
        {18, 99},   {0x1800B0, 8640000},  // the BIOS's day: 86,399.998 s
    };
    for (auto r : rows) EXPECT_EQ(virtual_pc::ticks_to_centiseconds(r.ticks), r.centiseconds) << r.ticks << " ticks";
}

// A run of presents and what the GIF must then hold: per frame its delay
// and which fed screen it shows (pause: the frame before, unchanged).
constexpr int pause = -1;

struct present_at {
    std::int64_t tick;
    int screen;
};
struct frame_expected {
    int delay_cs;
    int screen;
};
struct timeline {
    const char* what;
    std::vector<present_at> presents;
    std::optional<std::int64_t> end_tick;  // none: shut down without an end of run
    std::vector<frame_expected> frames;
};

TEST(GifRecorder, FramesShowTheFedScreensForTheirTime)
{
    const timeline timelines[] = {
        {"a step every three ticks, rounding carried",
         {{0, 0}, {3, 1}, {6, 2}, {9, 3}}, 12, {{16, 0}, {17, 1}, {16, 2}, {17, 3}}},
        {"ticks counted from the first present", {{5000, 0}, {5003, 1}}, 5006, {{16, 0}, {17, 1}}},
        {"a screen replaced within the same tick is not shown",
         {{0, 0}, {0, 1}, {3, 2}}, 6, {{16, 1}, {17, 2}}},
        {"the same screen again lengthens its frame", {{0, 0}, {3, 0}, {6, 1}}, 9, {{33, 0}, {16, 1}}},
        {"a screen replaced at once by the one already shown",
         {{0, 0}, {3, 1}, {3, 0}, {6, 2}}, 9, {{16, 0}, {17, pause}, {16, 2}}},
        {"the run ends at its last present: the last frame lasts 1 cs, never 0", {{0, 0}, {3, 1}}, 3,
         {{16, 0}, {1, 1}}},
        {"no end of run: the last frame ends at the last tick seen", {{0, 0}, {3, 1}}, std::nullopt,
         {{16, 0}, {1, 1}}},
        {"the last frame lasts until the end of the run", {{0, 0}, {3, 1}}, 5, {{16, 0}, {11, 1}}},
        {"a delay too long for one frame goes on in a pause", {{0, 0}, {12000, 1}}, 12001,
         {{65535, 0}, {376, pause}, {5, 1}}},
    };
    for (const timeline& t : timelines) {
        SCOPED_TRACE(t.what);
        plovent_test::temp_folder folder;
        std::string path = folder.file("run.gif");
        std::vector<test_screen> screens;
        for (int id = 0; id < 4; ++id) screens.push_back(noise_screen((unsigned)id));
        {
            auto recorder = recorder_for(path);
            for (auto p : t.presents) recorder->present(screens[(std::size_t)p.screen].at(p.tick));
            if (t.end_tick) recorder->end_of_run(*t.end_tick);
            recorder->shut_down();
        }
        gif_recording gif = read_gif(path);
        ASSERT_TRUE(gif.read) << gif.error;
        ASSERT_EQ(gif.frames.size(), t.frames.size());
        for (std::size_t i = 0; i < t.frames.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(gif.frames[i].delay_cs, t.frames[i].delay_cs);
            if (t.frames[i].screen == pause) {
                ASSERT_GT(i, 0u);
                EXPECT_TRUE(gif.frames[i].shown == gif.frames[i - 1].shown);
            } else {
                EXPECT_TRUE(gif.frames[i].shown == screens[(std::size_t)t.frames[i].screen].shown());
            }
        }
        // The delays add up to the run's time, rounding carried, and the
        // last frame's 1 cs when the run ended at its present.
        std::int64_t first = t.presents.front().tick, last = t.presents.back().tick;
        std::int64_t end = t.end_tick.value_or(last);
        EXPECT_EQ(gif.total_delay_cs(), std::max(virtual_pc::ticks_to_centiseconds(end - first),
                                                 virtual_pc::ticks_to_centiseconds(last - first) + 1));
    }
}

TEST(GifRecorder, WritesOnlyWhatChangedWithTheGlobalMapWhereTheColoursAgree)
{
    // A run as the program makes it: the black screen of the mode switch on
    // the palette the switch loads, then the program's palette, then the
    // panels, then (unlike the program) a colour changed on the way.
    std::vector<test_screen> screens;
    test_screen black;
    for (int i = 0; i < 256; ++i) black.set_colour(i, (std::uint8_t)(i % 64), (std::uint8_t)(i / 4), 0);
    black.set_colour(0, 0, 0, 0);
    screens.push_back(black);

    test_screen full = noise_screen(7);
    screens.push_back(full);

    test_screen fast = full;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 128; ++x) {
            auto& p = fast.pixels[(std::size_t)(y * 320 + x)];
            p = (std::uint8_t)(p % 63 + 1);
        }
    screens.push_back(fast);

    test_screen own_colour = fast;  // index 200 newly coloured and drawn
    own_colour.set_colour(200, 63, 0, 63);
    own_colour.fill(200, 150, 10, 8, 200);
    screens.push_back(own_colour);

    test_screen unused_colour = own_colour;  // no pixel uses index 250
    unused_colour.set_colour(250, 1, 2, 3);
    screens.push_back(unused_colour);

    test_screen slow = unused_colour;
    slow.fill(160, 0, 128, 120, 40);
    screens.push_back(slow);

    plovent_test::temp_folder folder;
    std::string path = folder.file("panels.gif");
    {
        auto recorder = recorder_for(path);
        std::int64_t tick = 0;
        for (auto& s : screens) {
            recorder->present(s.at(tick));
            tick += 3;
        }
        recorder->end_of_run(tick);
        recorder->shut_down();
    }
    gif_recording gif = read_gif(path);
    ASSERT_TRUE(gif.read) << gif.error;
    EXPECT_EQ(gif.version, "GIF89a");
    EXPECT_EQ(gif.width, 320);
    EXPECT_EQ(gif.height, 200);
    EXPECT_TRUE(gif.global_map);
    EXPECT_EQ(gif.loop_count, 0) << "loops for ever";

    struct frame_shape {
        int left, top, width, height;
        bool local_map;
        int screen;
    } expected[] = {
        {0, 0, 320, 200, false, 0},    // black shows black through either palette
        {0, 0, 320, 200, false, 1},
        {0, 0, 128, 120, false, 2},    // the fast panel
        {200, 150, 10, 8, true, 3},    // a colour of its own
        {160, 0, 128, 120, false, 5},  // a DAC change no pixel shows is no frame
    };
    ASSERT_EQ(gif.frames.size(), std::size(expected));
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const gif_frame& f = gif.frames[i];
        EXPECT_EQ(f.left, expected[i].left);
        EXPECT_EQ(f.top, expected[i].top);
        EXPECT_EQ(f.width, expected[i].width);
        EXPECT_EQ(f.height, expected[i].height);
        EXPECT_EQ(f.local_map, expected[i].local_map);
        EXPECT_EQ(f.disposal, 1) << "do not dispose";
        EXPECT_TRUE(f.shown == screens[(std::size_t)expected[i].screen].shown());
    }
}

// A 320 x 200 picture scaled to width x height, each pixel of the picture
// taken from the screen pixel it covers (nearest below).
rgb_screen scaled(const rgb_screen& screen, int width, int height)
{
    rgb_screen out((std::size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                out[((std::size_t)y * width + x) * 3 + c] = screen[((std::size_t)(y * 200 / height) * 320 + x * 320 / width) * 3 + c];
    return out;
}

TEST(GifRecorder, RecordsAtTheScreensShapeWhenAsked)
{
    // The whole screen, then a panel's change and a colour of its own, so
    // that partial frames and local maps are scaled too; the areas start
    // and end off the scale's grid (rows 7 to 126, columns 3 to 130).
    std::vector<test_screen> screens{noise_screen(1)};
    test_screen panel = screens.back();
    panel.fill(3, 7, 128, 120, 40);
    screens.push_back(panel);
    test_screen own_colour = panel;
    own_colour.set_colour(200, 63, 0, 63);
    own_colour.fill(201, 151, 9, 7, 200);
    screens.push_back(own_colour);

    const virtual_pc::pixel_size sizes[] = {{320, 200}, {320, 240}, {640, 480}, {1600, 1200}};
    for (const virtual_pc::pixel_size size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        plovent_test::temp_folder folder;
        std::string path = folder.file("shape.gif");
        {
            std::string error;
            auto recorder = virtual_pc::make_gif_recorder(path, size, error);
            ASSERT_NE(recorder, nullptr) << error;
            for (std::size_t i = 0; i < screens.size(); ++i) recorder->present(screens[i].at((std::int64_t)i * 3));
            EXPECT_TRUE(recorder->end_of_run(9));
            recorder->shut_down();
        }
        gif_recording gif = read_gif(path);
        ASSERT_TRUE(gif.read) << gif.error;
        EXPECT_EQ(gif.width, size.width);
        EXPECT_EQ(gif.height, size.height);
        ASSERT_EQ(gif.frames.size(), screens.size());
        for (std::size_t i = 0; i < screens.size(); ++i) {
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_TRUE(gif.frames[i].shown == scaled(screens[i].shown(), size.width, size.height));
        }
        // Changes stay small: the panel's frame is about the panel's share.
        EXPECT_LE(gif.frames[1].width * 320, 131 * size.width);
        EXPECT_LE(gif.frames[1].height * 200, 121 * size.height);
        EXPECT_TRUE(gif.frames[2].local_map);
    }
}

TEST(GifRecorder, TakesItsNameOnlyWhenComplete)
{
    plovent_test::temp_folder folder;
    std::string path = folder.file("take.gif");
    { std::ofstream(path) << "an older file"; }
    mode_t mask = ::umask(022);

    auto recorder = recorder_for(path);
    test_screen a = noise_screen(1), b = noise_screen(2);
    recorder->present(a.at(0));
    recorder->present(b.at(3));
    // Recording: the older file is still whole, the new one grows beside it.
    EXPECT_EQ(contents(path), "an older file");
    auto names = folder.names();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0][0], '.') << names[0];
    EXPECT_EQ(names[1], "take.gif");

    recorder->end_of_run(6);
    recorder->shut_down();
    recorder->shut_down();  // again: nothing more happens
    recorder->present(a.at(9));
    recorder.reset();
    ::umask(mask);

    EXPECT_EQ(folder.names(), std::vector<std::string>{"take.gif"});
    gif_recording gif = read_gif(path);
    ASSERT_TRUE(gif.read) << gif.error;
    EXPECT_EQ(gif.frames.size(), 2u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "a new file's permissions under umask 022";
}

TEST(GifRecorder, LeavesNoFileWhenNoScreenWasShown)
{
    // The program ended before its screen (a start-up error): the name is
    // left as it was, with or without a file under it.
    plovent_test::temp_folder folder;
    std::string kept = folder.file("kept.gif");
    { std::ofstream(kept) << "untouched"; }
    recorder_for(kept)->shut_down();
    recorder_for(folder.file("never.gif"))->shut_down();
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept.gif"});
    EXPECT_EQ(contents(kept), "untouched");
}

TEST(GifRecorder, RefusesPathsItCannotWrite)
{
    plovent_test::temp_folder folder;
    const std::string paths[] = {
        folder.file("no-such-folder/x.gif"),
        folder.path(),                 // a folder
        folder.path() + "/",           // names no file
        "",
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(virtual_pc::make_gif_recorder(path, error), nullptr);
        EXPECT_NE(error, "");
        if (!path.empty()) EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    EXPECT_TRUE(folder.names().empty());
}

TEST(GifRecorder, AFailedWriteLeavesNoFileAndSaysSo)
{
    // A file size limit makes the writes fail part way, as a full disk
    // would; in a child, so the limit stays there.
    plovent_test::temp_folder folder;
    std::string path = folder.file("full.gif");
    int err_pipe[2];
    ASSERT_EQ(::pipe(err_pipe), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err_pipe[1], 2);
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        auto recorder = virtual_pc::make_gif_recorder(path, error);
        if (!recorder) ::_exit(2);
        for (int i = 0; i < 8; ++i) recorder->present(noise_screen((unsigned)i).at(i * 3));
        // The run's end says the recording failed, so the run can fail too.
        const bool finished = recorder->end_of_run(24);
        recorder->shut_down();
        ::_exit(finished ? 1 : 0);
    }
    ::close(err_pipe[1]);
    std::string err;
    char buf[512];
    for (ssize_t n; (n = ::read(err_pipe[0], buf, sizeof buf)) > 0;) err.append(buf, (std::size_t)n);
    ::close(err_pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(folder.names().empty());
    EXPECT_NE(err.find("recording to " + path + " failed"), std::string::npos) << err;
}

}  // namespace
