// Playback cost of the front ends: runs the built plovent on the real clock
// in a pseudo-terminal (every terminal output mode at every terminal size,
// side by side) and in a window under an Xvfb of its own, for a while, then
// ends it with Escape, and prints the CPU time it used, the bytes it wrote
// to the terminal per presented screen, its peak memory, the time from
// exec to the first presented screen, how often it woke (voluntary context
// switches, of all its threads, a second), and the pace: how many steps of
// the animation lasted other than 3 ticks. A last run shows nothing
// (PLOVENT_DISPLAY=none): what the machine alone wakes for.
//
// The pseudo-terminal answers the start-up query as a terminal does (the
// attributes, at once); the "silent" row is a terminal that answers
// nothing.
//
//   frontends_bench [seconds] [picture] [columns x rows ...]
//   (defaults: 60, the demo picture, 80x24 160x50 240x67; cells of 10 x 20 pixels)
//   frontends_bench first [starts]
//   (the first screen alone: exec to the end of its update, over `starts`
//   starts (default 20) with an answering and with a silent terminal)
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "marker_counter.h"
#include "program_run.h"
#include "virtual_x_server.h"

namespace {

using clock_type = std::chrono::steady_clock;

struct figures {
    double cpu_seconds = 0, wall_seconds = 0, first_screen_ms = -1;
    long max_rss_kib = 0;
    long wakes = 0;  // voluntary context switches
    std::size_t bytes = 0, screens = 0;
    int status = -1;
    int steps = 0, off_pace = 0;  // screens 3 ticks apart, and those that were not
};

// One BIOS tick: 65,536 / 1,193,180 s.
constexpr double tick_seconds = 65536.0 / 1193180.0;


int columns = 160, rows = 50;

void take_usage(const plovent_test::program_result& r, figures& f)
{
    const rusage& u = r.usage;
    f.cpu_seconds = u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
    f.max_rss_kib = u.ru_maxrss;
    f.wakes = u.ru_nvcsw;
    f.status = r.exited ? r.exit_status : -r.signal;
}

figures run_in_terminal(const std::string& picture, const std::string& mode, double seconds, bool answers)
{
    figures f;
    marker_counter updates{"\x1b[?2026h"};
    marker_counter ends{"\x1b[?2026l"};
    marker_counter asked{"\x1b[c"};
    std::vector<double> screen_times;
    const auto start = clock_type::now();
    const auto run_time = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    plovent_test::program_run run{
        .arguments = {picture},
        .environment = {"TERM=xterm-256color", "COLORTERM=truecolor", "PLOVENT_DISPLAY=terminal",
                        "PLOVENT_CLOCK=real", "PLOVENT_TERMINAL=" + mode},
        .connect = plovent_test::connection::terminal,
        .columns = columns,
        .rows = rows,
        .cell_width = 10,  // cells of 10 x 20 pixels
        .cell_height = 20,
        .steps = {plovent_test::type_at(run_time, "\x1b")},
        .time_limit = run_time + std::chrono::seconds(10),
        .on_output =
            [&](std::string_view piece) {
                f.bytes += piece.size();
                std::size_t before = updates.count;
                updates.feed(piece);
                if (updates.count > before)
                    screen_times.push_back(std::chrono::duration<double>(clock_type::now() - start).count());
                ends.feed(piece);
                if (f.first_screen_ms < 0 && ends.count > 0)
                    f.first_screen_ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
            },
        .keep_output = false,
        // A terminal with sixels and 256 registers answers at once.
        .answer = [&](std::string_view piece) {
            std::size_t before = asked.count;
            asked.feed(piece);
            return answers && asked.count > before ? std::string("\x1b[?1;0;256S\x1b[?1;0;1024S\x1b[?62;4;22c")
                                                   : std::string();
        }};
    plovent_test::program_result r = plovent_test::run_program(run);
    f.wall_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    f.screens = updates.count;
    // The pace: screens after the first two (the black screen, the
    // captions) come once a step; a step of other than 3 ticks is off.
    for (std::size_t i = 3; i < screen_times.size(); ++i) {
        double ticks = (screen_times[i] - screen_times[i - 1]) / tick_seconds;
        ++f.steps;
        if (ticks < 2.5 || ticks > 3.5) ++f.off_pace;
    }
    take_usage(r, f);
    return f;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

figures run_in_window(const std::string& picture, double seconds)
{
    figures f;
    plovent_test::virtual_x_server x(1280, 960);
    if (x.display().empty()) {
        std::puts("window: Xvfb is not there or did not start");
        return f;
    }
    const std::string display = x.display();

    const auto start = clock_type::now();
    const auto run_time = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    plovent_test::program_run run{
        .arguments = {picture},
        .environment = {"DISPLAY=" + display, "PLOVENT_DISPLAY=window", "PLOVENT_CLOCK=real"},
        .keep_input_open = true,  // no keys from standard input
        .steps = {{.at = run_time,
                   .action =
                       [&](pid_t, int) {
                           shell("DISPLAY=" + display + " xdotool search --name '^plovent$' windowfocus --sync key Escape");
                       }}},
        // The first screen: the window is mapped (the first present follows
        // at once). Looked for at every turn of the run; each look takes a
        // few milliseconds.
        .shown =
            [&](const std::string&) {
                return shell("DISPLAY=" + display + " xdotool search --onlyvisible --name '^plovent$' >/dev/null 2>&1") == 0;
            },
        .time_limit = run_time + std::chrono::seconds(5)};
    plovent_test::program_result r = plovent_test::run_program(run);
    f.wall_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    if (r.seconds_to_first_screen >= 0) f.first_screen_ms = r.seconds_to_first_screen * 1000;
    take_usage(r, f);
    return f;
}

figures run_headless(const std::string& picture, double seconds)
{
    figures f;
    const auto start = clock_type::now();
    const auto run_time = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    plovent_test::program_run run{
        .arguments = {picture},
        .environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=real"},
        .keep_input_open = true,  // no keys from standard input
        .steps = {plovent_test::signal_at(run_time, SIGTERM)},
        .time_limit = run_time + std::chrono::seconds(5)};
    plovent_test::program_result r = plovent_test::run_program(run);
    f.wall_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    take_usage(r, f);
    return f;
}

void print(const std::string& name, const std::string& size, const figures& f)
{
    double per_screen = f.screens ? double(f.bytes) / f.screens : 0;
    std::printf("%-8s %-7s %7.1f s %8.3f s %6.2f %%  %9.0f  %8zu %7.1f  %8ld KiB %7.1f %4d/%-4d %4d\n", name.c_str(),
                size.c_str(), f.wall_seconds, f.cpu_seconds, 100.0 * f.cpu_seconds / f.wall_seconds, per_screen,
                f.screens, f.first_screen_ms, f.max_rss_kib, f.wakes / f.wall_seconds, f.off_pace, f.steps, f.status);
    std::fflush(stdout);
}

}  // namespace

// Exec to the end of the first screen's update, in milliseconds, of one
// start ended with Escape as soon as it is shown.
double first_screen_ms(const std::string& binary, bool answers)
{
    plovent_test::program_run run{
        .binary = binary,
        .arguments = {PLOVENT_DEMO_PICTURE},
        .environment = {"TERM=xterm-256color", "PLOVENT_DISPLAY=terminal", "PLOVENT_CLOCK=real"},
        .connect = plovent_test::connection::terminal,
        .columns = 80,
        .rows = 24,
        .steps = {plovent_test::type_when_shown("\x1b")},
        .time_limit = std::chrono::seconds(10),
        .answer = [answers, asked = false](std::string_view piece) mutable {
            if (!answers || asked || piece.find("\x1b[c") == std::string_view::npos) return std::string();
            asked = true;
            return std::string("\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c");
        }};
    plovent_test::program_result r = plovent_test::run_program(run);
    return r.seconds_to_first_screen * 1000;
}

// With PLOVENT_BENCH_BINARY set, another build's plovent is started in
// turn with this one, so that both see the same load.
int first_screens(int starts)
{
    std::printf("first screen, exec to the end of its update, %d starts each (80 x 24, blocks)\n", starts);
    std::vector<std::pair<std::string, std::string>> binaries = {{"this", plovent_test::plovent_binary()}};
    if (const char* other = std::getenv("PLOVENT_BENCH_BINARY")) binaries.emplace_back("other", other);
    for (bool answers : {true, false}) {
        std::vector<std::vector<double>> ms(binaries.size());
        for (int i = 0; i < starts; ++i)
            for (std::size_t b = 0; b < binaries.size(); ++b) ms[b].push_back(first_screen_ms(binaries[b].second, answers));
        for (std::size_t b = 0; b < binaries.size(); ++b) {
            std::sort(ms[b].begin(), ms[b].end());
            std::printf("%-6s %-8s min %6.1f ms  median %6.1f ms  max %6.1f ms\n", binaries[b].first.c_str(),
                        answers ? "answers" : "silent", ms[b].front(), ms[b][ms[b].size() / 2], ms[b].back());
        }
    }
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::string_view(argv[1]) == "first") return first_screens(argc > 2 ? std::atoi(argv[2]) : 20);
    double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    std::string picture = argc > 2 ? argv[2] : PLOVENT_DEMO_PICTURE;
    std::vector<std::string> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(argv[i]);
    if (sizes.empty()) sizes = {"80x24", "160x50", "240x67"};
    std::printf("playback of %s for %.0f s a run, terminal cells of 10 x 20 pixels\n", picture.c_str(), seconds);
    std::printf("%-8s %-7s %9s %10s %8s  %9s  %8s %7s  %12s %7s %9s %4s\n", "output", "size", "wall", "cpu", "cpu",
                "bytes/scr", "screens", "1st ms", "peak rss", "wakes/s", "off pace", "exit");
    for (const std::string& size : sizes) {
        if (std::sscanf(size.c_str(), "%dx%d", &columns, &rows) != 2) continue;
        for (const char* mode : {"symbols", "sixels", "kitty", "iterm"})
            print(mode, size, run_in_terminal(picture, mode, seconds, true));
        print("silent", size, run_in_terminal(picture, "symbols", seconds, false));
    }
    print("window", "", run_in_window(picture, seconds));
    print("none", "", run_headless(picture, seconds));
}
