// The built plovent showing its screen in a window, under an X server of
// the test's own (Xvfb): the window appears with both panels and the
// captions, and a key typed into it ends the run with the right status.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/virtual_pc/machine/fit.h"

#include "program_run.h"
#include "temp_folder.h"
#include "test_picture.h"
#include "virtual_x_server.h"
#include "wayland_compositor.h"

namespace virtual_pc {
namespace {

bool have(const char* tool)
{
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

using plovent_test::virtual_x_server;

int shell(const std::string& display, const std::string& command)
{
    std::string full = "DISPLAY=" + display + " " + command;
    return std::system(full.c_str());
}

struct rgb_image {
    int width = 0, height = 0;
    std::string pixels;
    const unsigned char* at(int x, int y) const
    {
        return reinterpret_cast<const unsigned char*>(pixels.data()) + 3 * (static_cast<std::size_t>(y) * width + x);
    }
};

rgb_image read_ppm(const std::string& path)
{
    rgb_image img;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> img.width >> img.height >> maxval;
    in.get();
    img.pixels.resize(static_cast<std::size_t>(img.width) * img.height * 3);
    in.read(img.pixels.data(), static_cast<std::streamsize>(img.pixels.size()));
    return img;
}

// Pixels in screen rows [row0, row1) of the 320 x 200 screen shown in
// the whole image, that satisfy test.
template <typename Test>
int count_in_rows(const rgb_image& img, int row0, int row1, Test test)
{
    int n = 0;
    for (int y = row0 * img.height / 200; y < row1 * img.height / 200; ++y)
        for (int x = 0; x < img.width; ++x)
            if (test(img.at(x, y))) ++n;
    return n;
}

TEST(Window, ShowsThePanelsAndCaptionsAndTakesKeys)
{
    if (!PLOVENT_WINDOW_BUILT) GTEST_SKIP() << "built without SDL2";
    if (!have("Xvfb") || !have("xdotool") || !have("convert")) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    // The window asked for at the screen's size: with no window manager it
    // fills the screen exactly.
    virtual_x_server x(1280, 960);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";

    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    std::string shot = folder.file("shot.ppm");

    plovent_test::program_run run;
    run.connect = plovent_test::connection::terminal;
    run.arguments = {folder.file("test.pic"), "x", "5", "Window test"};
    run.environment = {"PLOVENT_DISPLAY=window", "PLOVENT_WINDOW=1280x960", "DISPLAY=" + x.display(),
                       "TERM=xterm-256color"};
    run.shown = [](const std::string&) { return true; };
    int found = -1;
    run.when_shown = [&](pid_t, int) {
        found = shell(x.display(), "timeout 10 xdotool search --sync --onlyvisible --name '^plovent$' >/dev/null");
        // Wait for the captions to be drawn, then take the picture.
        usleep(700000);
        shell(x.display(), "import -window root -depth 8 " + shot);
        shell(x.display(), "xdotool search --name '^plovent$' windowfocus --sync key F1");
    };
    plovent_test::program_result r = plovent_test::run_program(run);
    ASSERT_EQ(found, 0) << "no window titled plovent appeared";
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 1) << "F1 ends the run with status 1";
    EXPECT_NE(shell(x.display(), "xdotool search --name '^plovent$' >/dev/null 2>&1"), 0) << "the window is gone";

    rgb_image img = read_ppm(shot);
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 960);
    auto grey = [](const unsigned char* p) { return p[0] == p[1] && p[1] == p[2] && p[0] > 0; };
    auto red = [](const unsigned char* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto white = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto green = [](const unsigned char* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; };
    // Both panels (pixel rows 0-119): grey in the left and the right half.
    int left = 0, right = 0;
    for (int y = 0; y < 120 * 960 / 200; y += 4)
        for (int x = 0; x < 1280; x += 4)
            if (grey(img.at(x, y))) (x < 640 ? left : right)++;
    EXPECT_GT(left, 1000);
    EXPECT_GT(right, 1000);
    EXPECT_GT(count_in_rows(img, 120, 128, red), 100) << "FAST and SLOW in red on text row 15";
    EXPECT_GT(count_in_rows(img, 144, 152, white), 100) << "the screen text in white on text row 18";
    EXPECT_GT(count_in_rows(img, 184, 192, green), 100) << "the title in green on text row 23";
}

// The window on displays of many sizes: by default the largest 4:3 size
// that leaves a margin, at least 320 x 240 (and then at the top left corner
// of a display too small for it), or the size asked for, or the whole
// screen. Started from a script (standard output a pipe) with standard
// output as the console, so the captions are drawn. KEEP_SHOTS=folder keeps
// the screenshots for looking at.
TEST(Window, OpensAtTheLargestFourByThreeSizeTheDisplayHolds)
{
    if (!PLOVENT_WINDOW_BUILT) GTEST_SKIP() << "built without SDL2";
    if (!have("Xvfb") || !have("xdotool") || !have("convert")) GTEST_SKIP() << "Xvfb, xdotool or ImageMagick missing";
    struct size_case {
        int screen_width, screen_height;
        const char* asked;  // PLOVENT_WINDOW, or null
        int x, y, width, height;  // the window's place, -1: centred
    } cases[] = {
        {800, 600, nullptr, -1, -1, 700, 525},
        {1366, 768, nullptr, -1, -1, 896, 672},
        {1920, 1080, nullptr, -1, -1, 1260, 945},
        {3840, 2160, nullptr, -1, -1, 2520, 1890},
        {320, 200, nullptr, 0, 0, 320, 240},
        {1366, 768, "fullscreen", 0, 0, 1366, 768},
        {1366, 768, "500x300", -1, -1, 500, 300},
    };
    const char* keep = std::getenv("KEEP_SHOTS");
    for (const size_case& c : cases) {
        const std::string name = std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height) +
                                 (c.asked ? std::string("-") + c.asked : std::string());
        SCOPED_TRACE(name);
        virtual_x_server x(c.screen_width, c.screen_height);
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        plovent_test::temp_folder folder;
        plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
        const std::string shot = keep ? std::string(keep) + "/window-" + name + ".ppm" : folder.file("shot.ppm");
        const std::string geometry = folder.file("geometry");

        plovent_test::program_run run;
        run.arguments = {folder.file("test.pic"), "x", "5", "Window test"};
        run.environment = {"PLOVENT_DISPLAY=window", "PLOVENT_STDOUT=console", "DISPLAY=" + x.display()};
        if (c.asked) run.environment.push_back(std::string("PLOVENT_WINDOW=") + c.asked);
        run.shown = [](const std::string&) { return true; };
        run.when_shown = [&](pid_t, int) {
            shell(x.display(), "timeout 10 xdotool search --sync --onlyvisible --name '^plovent$' >/dev/null");
            usleep(700000);
            shell(x.display(), "xdotool search --name '^plovent$' getwindowgeometry --shell >" + geometry);
            shell(x.display(), "import -window root -depth 8 " + shot);
            shell(x.display(), "xdotool search --name '^plovent$' windowfocus --sync key q");
        };
        plovent_test::program_result r = plovent_test::run_program(run);
        EXPECT_EQ(r.status(), 1) << r.summary();
        EXPECT_EQ(r.output, "") << "standard output is left alone";

        std::map<std::string, int> g;
        std::ifstream in(geometry);
        for (std::string line; std::getline(in, line);)
            if (auto eq = line.find('='); eq != std::string::npos && line.compare(0, eq, "SCREEN") != 0 &&
                                          line.compare(0, eq, "WINDOW") != 0)
                g[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
        EXPECT_EQ(g["WIDTH"], c.width);
        EXPECT_EQ(g["HEIGHT"], c.height);
        EXPECT_EQ(g["X"], c.x >= 0 ? c.x : (c.screen_width - c.width) / 2);
        EXPECT_EQ(g["Y"], c.y >= 0 ? c.y : (c.screen_height - c.height) / 2);

        // The captions are drawn, inside the window, where the 4:3 picture
        // fitted into it has text row 15.
        rgb_image img = read_ppm(shot);
        ASSERT_EQ(img.width, c.screen_width);
        const rectangle p = fit_4_3(c.width, c.height, 1, 1);
        auto red = [](const unsigned char* px) { return px[0] > 200 && px[1] < 60 && px[2] < 60; };
        int inside = 0, all = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x0 = 0; x0 < img.width; ++x0) {
                if (!red(img.at(x0, y))) continue;
                ++all;
                const int top = g["Y"] + p.top + 120 * p.height / 200, bottom = g["Y"] + p.top + 128 * p.height / 200;
                if (y >= top - 1 && y <= bottom && x0 >= g["X"] && x0 < g["X"] + c.width) ++inside;
            }
        EXPECT_GT(inside, 20) << "FAST and SLOW in red";
        EXPECT_EQ(inside, all) << "red only on the label line";
        if (keep) shell(x.display(), "convert " + shot + " " + std::string(keep) + "/window-" + name + ".png");
    }
}

// Under a Wayland compositor (and no X display to fall back on) the window
// shows the screen there too: SDL has no framebuffer of the system's own
// there, so the window's picture must come from a texture, or the run
// plays on unseen. Keys come from the compositor; no library prints a
// line of its own.
TEST(Window, ShowsTheScreenUnderAWaylandCompositorAndTakesKeys)
{
    if (!PLOVENT_WINDOW_BUILT) GTEST_SKIP() << "built without SDL2";
    if (!have("Xvfb") || !have("weston") || !have("xdotool") || !have("convert"))
        GTEST_SKIP() << "Xvfb, weston, xdotool or ImageMagick missing";
    virtual_x_server x(1024, 768);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    plovent_test::wayland_compositor wayland(x.display(), 1024, 768);
    ASSERT_TRUE(wayland.running()) << "weston did not start";
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    const std::string shot = folder.file("shot.ppm");

    plovent_test::program_run run;
    run.arguments = {folder.file("test.pic"), "x", "5", "Window test"};
    run.environment = {"PLOVENT_DISPLAY=window", "PLOVENT_STDOUT=console", wayland.runtime_dir_setting(),
                       wayland.display_setting(), plovent_test::wayland_leaks_unchecked};
    run.steps = {{.at = std::chrono::milliseconds(2000),
                  .action =
                      [&](pid_t, int) {
                          shell(x.display(), "import -window root -depth 8 " + shot);
                          // The compositor's own window has the X focus (it is under the pointer).
                          shell(x.display(), "xdotool key F1");
                      }}};
    plovent_test::program_result r = plovent_test::run_program(run);
    EXPECT_EQ(r.status(), 1) << "F1 ends the run with status 1: " << r.summary();
    EXPECT_EQ(r.error, "") << "nothing said";

    rgb_image img = read_ppm(shot);
    ASSERT_EQ(img.width, 1024);
    auto red = [](const unsigned char* p) { return p[0] > 200 && p[1] < 60 && p[2] < 60; };
    auto green = [](const unsigned char* p) { return p[1] > 200 && p[0] < 60 && p[2] < 60; };
    EXPECT_GT(count_in_rows(img, 0, 200, red), 100) << "FAST and SLOW in red";
    EXPECT_GT(count_in_rows(img, 0, 200, green), 100) << "the title in green";
}

// Without SDL2 in the build, or without a display to open, asking for the
// window ends the program at once with a clear reason and status 3.
TEST(Window, NotAvailableIsSaidClearlyAndNothingChanges)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    plovent_test::program_run run;
    run.connect = plovent_test::connection::terminal;
    run.arguments = {folder.file("test.pic")};
    run.environment = {"PLOVENT_DISPLAY=window", "TERM=xterm-256color"};  // no DISPLAY
    plovent_test::program_result r = plovent_test::run_program(run);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_NE(r.output.find("window display is not available"), std::string::npos) << r.output;
    EXPECT_TRUE(plovent_test::same_settings(r.before, r.after));
}

}  // namespace
}  // namespace virtual_pc
