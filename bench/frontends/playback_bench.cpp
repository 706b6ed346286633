// Playback cost of the front ends: runs the built plovent on the real clock
// in a pseudo-terminal (every terminal output mode at every terminal size,
// side by side) and in a window under an Xvfb of its own, for a while, then
// ends it with Escape, and prints the CPU time it used, the bytes it wrote
// to the terminal per presented screen, its peak memory, the time from
// exec to the first presented screen, and the pace: how many steps of the
// animation (new fast panels) lasted other than 3 ticks.
//
// The pseudo-terminal answers the start-up query as a terminal does (the
// attributes, at once); the "silent" row is a terminal that answers
// nothing, so the program waits out its deadline.
//
//   frontends_bench [seconds] [picture] [columns x rows ...]
//   (defaults: 60, the demo picture, 80x24 160x50 240x67; cells of 10 x 20 pixels)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

struct figures {
    double cpu_seconds = 0, wall_seconds = 0, first_screen_ms = -1;
    long max_rss_kib = 0;
    std::size_t bytes = 0, screens = 0;
    int status = -1;
    int steps = 0, off_pace = 0;  // screens 3 ticks apart, and those that were not
};

// One BIOS tick: 65,536 / 1,193,180 s.
constexpr double tick_seconds = 65536.0 / 1193180.0;

// Counts occurrences of a marker in a stream that arrives in pieces.
struct marker_counter {
    std::string_view marker;
    std::string carry;
    std::size_t count = 0;
    void feed(std::string_view piece)
    {
        std::string text = carry + std::string(piece);
        for (std::size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + 1)) ++count;
        std::size_t keep = std::min(text.size(), marker.size() - 1);
        carry = text.substr(text.size() - keep);
    }
};

std::vector<char*> c_strings(std::vector<std::string>& v)
{
    std::vector<char*> out;
    for (auto& s : v) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

int columns = 160, rows = 50;

figures run_in_terminal(const std::string& binary, const std::string& picture, const std::string& mode, double seconds,
                        bool answers)
{
    figures f;
    int master = -1;
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_xpixel = static_cast<unsigned short>(columns * 10);  // cells of 10 x 20 pixels
    ws.ws_ypixel = static_cast<unsigned short>(rows * 20);
    auto start = clock_type::now();
    pid_t child = forkpty(&master, nullptr, nullptr, &ws);
    if (child == 0) {
        std::vector<std::string> args = {binary, picture};
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "COLORTERM=truecolor",
                                        "PLOVENT_DISPLAY=terminal", "PLOVENT_CLOCK=real", "PLOVENT_TERMINAL=" + mode};
        auto argv = c_strings(args);
        auto envp = c_strings(env);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    marker_counter updates{"\x1b[?2026h"};
    marker_counter ends{"\x1b[?2026l"};
    marker_counter asked{"\x1b[c"};
    std::vector<double> screen_times;
    bool sent_escape = false;
    int status = 0;
    rusage usage{};
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
            char buf[65536];
            ssize_t n = read(master, buf, sizeof buf);
            if (n > 0) {
                f.bytes += static_cast<std::size_t>(n);
                std::size_t before = updates.count;
                updates.feed({buf, static_cast<std::size_t>(n)});
                if (updates.count > before)
                    screen_times.push_back(std::chrono::duration<double>(clock_type::now() - start).count());
                std::size_t asked_before = asked.count;
                asked.feed({buf, static_cast<std::size_t>(n)});
                // A terminal with sixels and 256 registers answers at once.
                if (answers && asked.count > asked_before) {
                    constexpr std::string_view reply = "\x1b[?1;0;256S\x1b[?1;0;1024S\x1b[?62;4;22c";
                    (void)!write(master, reply.data(), reply.size());
                }
                ends.feed({buf, static_cast<std::size_t>(n)});
                if (f.first_screen_ms < 0 && ends.count > 0)
                    f.first_screen_ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
            }
        }
        double elapsed = std::chrono::duration<double>(clock_type::now() - start).count();
        if (!sent_escape && elapsed >= seconds) {
            (void)!write(master, "\x1b", 1);
            sent_escape = true;
        }
        if (wait4(child, &status, WNOHANG, &usage) == child) break;
        if (elapsed > seconds + 10) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
            break;
        }
    }
    close(master);
    f.wall_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    f.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    f.max_rss_kib = usage.ru_maxrss;
    f.screens = updates.count;
    // The pace: screens after the first two (the black screen, the
    // captions) come once a step; a step of other than 3 ticks is off.
    for (std::size_t i = 3; i < screen_times.size(); ++i) {
        double ticks = (screen_times[i] - screen_times[i - 1]) / tick_seconds;
        ++f.steps;
        if (ticks < 2.5 || ticks > 3.5) ++f.off_pace;
    }
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return f;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

figures run_in_window(const std::string& binary, const std::string& picture, double seconds)
{
    figures f;
    int fds[2];
    if (pipe(fds) != 0) return f;
    std::string fd = std::to_string(fds[1]);
    const char* xargv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x960x24", "-nolisten", "tcp", nullptr};
    pid_t xvfb = -1;
    if (posix_spawnp(&xvfb, "Xvfb", nullptr, nullptr, const_cast<char**>(xargv), environ) != 0) {
        std::puts("window: Xvfb is not there");
        return f;
    }
    close(fds[1]);
    char buf[32] = {};
    ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    if (n <= 1) {
        std::puts("window: Xvfb did not start");
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        return f;
    }
    std::string display = ":" + std::string(buf, static_cast<std::size_t>(n - 1));

    auto start = clock_type::now();
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        std::vector<std::string> args = {binary, picture};
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "DISPLAY=" + display, "PLOVENT_DISPLAY=window",
                                        "PLOVENT_CLOCK=real"};
        auto argv = c_strings(args);
        auto envp = c_strings(env);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The first screen: the window is mapped (the first present follows at
    // once). Looked for every few milliseconds; each look takes a few too.
    for (int i = 0; i < 2000; ++i) {
        if (shell("DISPLAY=" + display + " xdotool search --onlyvisible --name '^plovent$' >/dev/null 2>&1") == 0) {
            f.first_screen_ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
            break;
        }
        usleep(2000);
    }
    int status = 0;
    rusage usage{};
    while (std::chrono::duration<double>(clock_type::now() - start).count() < seconds) usleep(100000);
    shell("DISPLAY=" + display + " xdotool search --name '^plovent$' windowfocus --sync key Escape");
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = wait4(child, &status, WNOHANG, &usage) == child;
        if (!ended) usleep(50000);
    }
    if (!ended) {
        kill(child, SIGKILL);
        wait4(child, &status, 0, &usage);
    }
    f.wall_seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    f.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
    f.max_rss_kib = usage.ru_maxrss;
    f.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return f;
}

void print(const std::string& name, const std::string& size, const figures& f)
{
    double per_screen = f.screens ? double(f.bytes) / f.screens : 0;
    std::printf("%-8s %-7s %7.1f s %8.3f s %6.2f %%  %9.0f  %8zu %7.1f  %8ld KiB %4d/%-4d %4d\n", name.c_str(),
                size.c_str(), f.wall_seconds, f.cpu_seconds, 100.0 * f.cpu_seconds / f.wall_seconds, per_screen,
                f.screens, f.first_screen_ms, f.max_rss_kib, f.off_pace, f.steps, f.status);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 60;
    std::string picture = argc > 2 ? argv[2] : PLOVENT_DEMO_PICTURE;
    std::vector<std::string> sizes;
    for (int i = 3; i < argc; ++i) sizes.push_back(argv[i]);
    if (sizes.empty()) sizes = {"80x24", "160x50", "240x67"};
    std::string binary = PLOVENT_BINARY;
    std::printf("playback of %s for %.0f s a run, terminal cells of 10 x 20 pixels\n", picture.c_str(), seconds);
    std::printf("%-8s %-7s %9s %10s %8s  %9s  %8s %7s  %12s %9s %4s\n", "output", "size", "wall", "cpu", "cpu",
                "bytes/scr", "screens", "1st ms", "peak rss", "off pace", "exit");
    for (const std::string& size : sizes) {
        if (std::sscanf(size.c_str(), "%dx%d", &columns, &rows) != 2) continue;
        for (const char* mode : {"symbols", "sixels", "kitty", "iterm"})
            print(mode, size, run_in_terminal(binary, picture, mode, seconds, true));
        print("silent", size, run_in_terminal(binary, picture, "symbols", seconds, false));
    }
    print("window", "", run_in_window(binary, picture, seconds));
}
