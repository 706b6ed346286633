// Start-up and playback cost of the window: runs the built plovent in a
// window under an Xvfb of its own and watches it through the X server.
//
//   window_bench [seconds] [runs] [WxH] [NAME=value ...]
//   (defaults: 30 s of playback, 10 starts, a 1366x768 screen;
//   PLOVENT_BENCH_BINARY=path runs another build's plovent)
//
// Each start is timed from just before the program is started to
//   mapped:  the window is mapped (a MapNotify on the root window), and
//   first:   the first screen is in the window: pixels of the title line,
//            the last thing drawn before the program's first key poll
//            presents the screen, are no longer black.
// Each start is then ended with Escape, and the CPU time it took is
// printed too (`cpu of a start`), a figure that other work on the machine
// hardly changes. One run then plays for `seconds` and ends with Escape: its CPU time
// (user + system, from the start of the run) and peak memory are printed.
// NAME=value settings are added to the program's environment, to compare
// the cost of SDL's and X's options.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

double ms_since(clock_type::time_point t) { return std::chrono::duration<double, std::milli>(clock_type::now() - t).count(); }

struct x_server {
    pid_t pid = -1;
    std::string name;
    Display* display = nullptr;

    explicit x_server(const std::string& screen)
    {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::string fd = std::to_string(fds[1]);
        std::string geometry = screen + "x24";
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", geometry.c_str(), "-nolisten", "tcp", nullptr};
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, "Xvfb", &quiet, nullptr, const_cast<char**>(argv), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&quiet);
        close(fds[1]);
        char buf[32] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n > 1) name = ":" + std::string(buf, static_cast<std::size_t>(n - 1));
        if (!name.empty()) display = XOpenDisplay(name.c_str());
    }
    ~x_server()
    {
        if (display) XCloseDisplay(display);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

struct start_figures {
    double mapped_ms = -1, first_ms = -1;
};

pid_t start_plovent(const x_server& x, const std::vector<std::string>& settings)
{
    // PLOVENT_BENCH_BINARY: another build's plovent, to compare with.
    const char* other = std::getenv("PLOVENT_BENCH_BINARY");
    std::vector<std::string> args = {other ? other : PLOVENT_BINARY, PLOVENT_DEMO_PICTURE, "x", "1", "Window bench"};
    // Standard output is not a terminal here: make it the console, so the
    // captions are drawn as they are for a user who starts it from one.
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "DISPLAY=" + x.name, "PLOVENT_DISPLAY=window",
                                    "PLOVENT_STDOUT=console"};
    env.insert(env.end(), settings.begin(), settings.end());
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        FILE* null = std::fopen("/dev/null", "r+");
        dup2(fileno(null), 0);
        dup2(fileno(null), 1);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return child;
}

// Waits for the window to be mapped, then for its title line to be drawn.
start_figures watch_start(x_server& x, clock_type::time_point start, Window& window)
{
    start_figures f;
    Display* d = x.display;
    const int fd = ConnectionNumber(d);
    window = 0;
    while (ms_since(start) < 5000 && window == 0) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && window == 0) {
                window = e.xmap.window;
                f.mapped_ms = ms_since(start);
            }
        }
        if (window == 0) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 1);
        }
    }
    if (window == 0) return f;
    XWindowAttributes a{};
    XGetWindowAttributes(d, window, &a);
    // Text row 23 (screen rows 184 to 191) of the 4:3 picture in the window.
    const int picture_height = std::min(a.height, a.width * 3 / 4);
    const int top = (a.height - picture_height) / 2;
    const int y = top + (188 * picture_height) / 200;
    while (ms_since(start) < 5000) {
        XImage* line = XGetImage(d, window, 0, y, static_cast<unsigned>(a.width), 1, AllPlanes, ZPixmap);
        bool drawn = false;
        if (line) {
            for (int x0 = 0; x0 < a.width && !drawn; ++x0) drawn = XGetPixel(line, x0, 0) != 0;
            XDestroyImage(line);
        }
        if (drawn) {
            f.first_ms = ms_since(start);
            break;
        }
        usleep(200);
    }
    return f;
}

void press_escape(x_server& x, Window window)
{
    XEvent e{};
    e.xkey.type = KeyPress;
    e.xkey.display = x.display;
    e.xkey.window = window;
    e.xkey.root = DefaultRootWindow(x.display);
    e.xkey.keycode = XKeysymToKeycode(x.display, XStringToKeysym("Escape"));
    e.xkey.same_screen = True;
    XSendEvent(x.display, window, True, KeyPressMask, &e);
    e.xkey.type = KeyRelease;
    XSendEvent(x.display, window, True, KeyReleaseMask, &e);
    XFlush(x.display);
}

struct run_end {
    int status = -1;
    double cpu_seconds = 0, wall_seconds = 0;
    long max_rss_kib = 0;
};

run_end end_run(x_server& x, pid_t child, Window window, clock_type::time_point start)
{
    run_end r;
    int status = 0;
    rusage usage{};
    bool ended = false;
    if (window) press_escape(x, window);
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = wait4(child, &status, WNOHANG, &usage) == child;
        if (!ended) usleep(20000);
    }
    if (!ended) {
        // An event sent by another client may be ignored: end it as a
        // closed window would.
        kill(child, SIGTERM);
        wait4(child, &status, 0, &usage);
    }
    r.wall_seconds = ms_since(start) / 1000;
    r.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    r.max_rss_kib = usage.ru_maxrss;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// The window may go away between two requests (the run ended): Xlib's own
// handler would end the bench there, leaving the X server and the program
// behind.
int ignore_x_error(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv)
{
    XSetErrorHandler(ignore_x_error);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    const std::string screen = argc > 3 ? argv[3] : "1366x768";
    std::vector<std::string> settings(argv + std::min(argc, 4), argv + argc);

    // Xvfb picks its display number itself; with many servers starting at
    // once two may pick the same one, and the later one gives up.
    std::unique_ptr<x_server> server;
    for (int attempt = 0; attempt < 5 && !(server && server->display); ++attempt) {
        server.reset();
        server = std::make_unique<x_server>(screen);
    }
    x_server& x = *server;
    if (!x.display) {
        std::puts("window_bench: Xvfb did not start (or is not installed)");
        return 1;
    }
    XSelectInput(x.display, DefaultRootWindow(x.display), SubstructureNotifyMask);
    std::printf("window on a %s screen%s", screen.c_str(), settings.empty() ? "" : ", with");
    for (auto& s : settings) std::printf(" %s", s.c_str());
    std::printf("\n");

    // CPU of a whole start (to the first screen and out again at once):
    // unlike the times, hardly changed by other work on the machine.
    std::vector<double> mapped, first, start_cpu;
    for (int i = 0; i < runs; ++i) {
        auto start = clock_type::now();
        pid_t child = start_plovent(x, settings);
        Window window = 0;
        start_figures f = watch_start(x, start, window);
        run_end ended = end_run(x, child, window, start);
        start_cpu.push_back(ended.cpu_seconds * 1000);
        if (f.mapped_ms >= 0) mapped.push_back(f.mapped_ms);
        if (f.first_ms >= 0) first.push_back(f.first_ms);
        else std::printf("run %d: no first screen (no title drawn: standard output taken by a file?)\n", i);
    }
    auto report = [](const char* what, std::vector<double> v) {
        if (v.empty()) return;
        std::sort(v.begin(), v.end());
        std::printf("%-18s min %6.1f  median %6.1f  max %6.1f ms  (%zu starts)\n", what, v.front(), v[v.size() / 2],
                    v.back(), v.size());
    };
    report("window mapped", mapped);
    report("first screen", first);
    report("cpu of a start", start_cpu);

    if (seconds > 0) {
        auto start = clock_type::now();
        pid_t child = start_plovent(x, settings);
        Window window = 0;
        watch_start(x, start, window);
        while (ms_since(start) < seconds * 1000) usleep(100000);
        run_end r = end_run(x, child, window, start);
        std::printf("playing %.1f s: cpu %.3f s = %.2f %% of a core, peak rss %ld KiB, exit %d\n", r.wall_seconds,
                    r.cpu_seconds, 100 * r.cpu_seconds / r.wall_seconds, r.max_rss_kib, r.status);
    }
    return 0;
}
