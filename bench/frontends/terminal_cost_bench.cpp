// The terminal outputs' cost side by side: the demo playing in blocks and in
// sixels in pseudo-terminals of 80 x 24, 160 x 50 and 240 x 67 cells (of 10
// x 20 pixels), all six at once, with the floor (a program that only sleeps
// to each step's due time and writes 10 KB) beside them. For each: the CPU
// (every thread's, from the scheduler) from exec over the first `seconds`,
// and from 2.5 s to the end, when every half has been drawn a few times
// over; bytes written per screen; the first screen's time from exec; the
// peak resident memory; the wakes a second (voluntary context switches of
// all the program's threads, from 2.5 s to the end).
//
//   terminal_cost_bench [seconds] [COLORTERM value]
//   (defaults: 20, truecolor; an empty value leaves blocks in 256 colours)
//
// With PLOVENT_BENCH_BINARY=path, another build's plovent plays the same
// six beside this one's (rows marked "other"), so that two builds are
// compared under one load.
//
// With PLOVENT_BENCH_BYTE_FLOORS=1, a second round follows: for each of
// this build's six, the floor writing as many bytes a step as that output
// sent a screen, all six at once beside the plain floor again, the same
// number of programs as the first round. What those bytes alone cost the
// kernel is then beside what the output costs.
#include <dirent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "marker_counter.h"
#include "program_run.h"

namespace {

using clock_type = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds settled{2500};

// What the scheduler counts of all the process's threads so far.
struct thread_counts {
    double cpu_seconds = 0;
    long wakes = 0;  // voluntary context switches
};

thread_counts counts_of(pid_t pid)
{
    thread_counts total;
    std::string folder = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::string task = folder + "/" + e->d_name;
            std::ifstream stat(task + "/schedstat");
            double ns = 0;
            if (stat >> ns) total.cpu_seconds += ns / 1e9;
            std::ifstream status(task + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total.wakes += std::atol(line.c_str() + 24);
        }
        closedir(d);
    }
    return total;
}

struct row {
    std::string build, output, size;
    thread_counts at_settled, at_end;
    double seconds = 0, first_screen_ms = -1;
    std::size_t bytes = 0, screens = 0;
    std::size_t floor_bytes = 0;  // a floor writing this many a step
    long peak_kib = 0;
    int status = -1;
};

void run(row& r, const std::string& binary, std::vector<std::string> arguments, std::vector<std::string> environment,
         int columns, int rows, double seconds)
{
    marker_counter updates{"\x1b[?2026h"}, ends{"\x1b[?2026l"}, asked{"\x1b[c"};
    const auto start = clock_type::now();
    const milliseconds run_time(static_cast<long>(seconds * 1000));
    plovent_test::program_run p{
        .binary = binary,
        .arguments = std::move(arguments),
        .environment = std::move(environment),
        .connect = plovent_test::connection::terminal,
        .columns = columns,
        .rows = rows,
        .cell_width = 10,
        .cell_height = 20,
        .steps = {{.at = settled, .action = [&](pid_t pid, int) { r.at_settled = counts_of(pid); }},
                  {.at = run_time, .action = [&](pid_t pid, int) { r.at_end = counts_of(pid); }},
                  plovent_test::type_at(run_time, "\x1b")},
        .shown = [](const std::string&) { return false; },
        .time_limit = run_time + std::chrono::seconds(3),
        .on_output =
            [&](std::string_view piece) {
                r.bytes += piece.size();
                updates.feed(piece);
                ends.feed(piece);
                if (r.first_screen_ms < 0 && ends.count > 0)
                    r.first_screen_ms = std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
            },
        .keep_output = false,
        // A terminal with sixels and 256 registers answers at once.
        .answer =
            [&](std::string_view piece) {
                std::size_t before = asked.count;
                asked.feed(piece);
                return asked.count > before ? std::string("\x1b[?1;0;256S\x1b[?1;0;1024S\x1b[?62;4;22c")
                                            : std::string();
            }};
    plovent_test::program_result result = plovent_test::run_program(p);
    r.seconds = seconds;
    r.screens = updates.count;
    r.peak_kib = result.peak_kib ? result.peak_kib : result.usage.ru_maxrss;
    r.status = result.exited ? result.exit_status : -result.signal;
}

void print_rows(const std::vector<row>& rows)
{
    std::printf("%-5s %-8s %-7s %12s %14s %10s %8s %7s %10s %8s %5s\n", "build", "output", "size", "cpu 0-end",
                "cpu 2.5-end", "bytes/scr", "screens", "1st ms", "peak rss", "wakes/s", "exit");
    for (const row& r : rows) {
        double settled_s = settled.count() / 1000.0;
        double per_screen = r.floor_bytes ? double(r.floor_bytes) : r.screens ? double(r.bytes) / double(r.screens) : 0;
        double wakes = double(r.at_end.wakes - r.at_settled.wakes) / (r.seconds - settled_s);
        std::printf("%-5s %-8s %-7s %10.2f %% %12.2f %% %10.0f %8zu %7.1f %6ld KiB %8.1f %5d\n", r.build.c_str(),
                    r.output.c_str(), r.size.c_str(), 100.0 * r.at_end.cpu_seconds / r.seconds,
                    100.0 * (r.at_end.cpu_seconds - r.at_settled.cpu_seconds) / (r.seconds - settled_s), per_screen,
                    r.screens, r.first_screen_ms, r.peak_kib, wakes, r.status);
    }
}

// Runs every row at once, each in its own pseudo-terminal.
void run_all(std::vector<row>& rows, const std::vector<std::pair<std::string, std::string>>& builds,
             const std::string& colorterm, double seconds)
{
    std::vector<std::thread> runs;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        runs.emplace_back([&, i] {
            row& r = rows[i];
            int c = 80, h = 24;
            std::sscanf(r.size.c_str(), "%dx%d", &c, &h);
            if (r.output == "floor") run(r, SLEEP_FLOOR_BINARY, {}, {}, c, h, seconds);
            else if (r.floor_bytes > 0) run(r, SLEEP_FLOOR_BINARY, {std::to_string(r.floor_bytes)}, {}, c, h, seconds);
            else
                run(r, r.build == "other" ? builds.back().second : builds.front().second, {PLOVENT_DEMO_PICTURE},
                    {"TERM=xterm-256color", colorterm.empty() ? "COLORTERM" : "COLORTERM=" + colorterm,
                     "PLOVENT_DISPLAY=terminal", "PLOVENT_CLOCK=real", "PLOVENT_TERMINAL=" + r.output},
                    c, h, seconds);
        });
    }
    for (std::thread& t : runs) t.join();
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    std::string colorterm = argc > 2 ? argv[2] : "truecolor";
    const std::pair<int, int> sizes[] = {{80, 24}, {160, 50}, {240, 67}};
    std::vector<std::pair<std::string, std::string>> builds = {{"this", plovent_test::plovent_binary()}};
    if (const char* other = std::getenv("PLOVENT_BENCH_BINARY")) builds.emplace_back("other", other);
    std::vector<row> rows;
    for (const char* output : {"symbols", "sixels"})
        for (auto [c, r] : sizes)
            for (const auto& build : builds)
                rows.push_back({build.first, output, std::to_string(c) + "x" + std::to_string(r)});
    rows.push_back({"", "floor", "80x24"});

    run_all(rows, builds, colorterm, seconds);
    std::printf("the demo for %.0f s a run, all at once; COLORTERM=%s\n", seconds, colorterm.c_str());
    print_rows(rows);

    const char* byte_floors = std::getenv("PLOVENT_BENCH_BYTE_FLOORS");
    if (!byte_floors || std::string_view(byte_floors) != "1") return 0;
    std::vector<row> floors;
    for (const row& r : rows)
        if (r.build == "this" && r.screens > 0) {
            floors.push_back({"bytes", r.output, r.size});
            floors.back().floor_bytes = r.bytes / r.screens;
        }
    floors.push_back({"", "floor", "80x24"});
    run_all(floors, builds, colorterm, seconds);
    std::printf("\nthe floor writing each output's bytes a screen, every step, all at once\n");
    print_rows(floors);
}
