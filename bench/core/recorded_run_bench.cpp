// A whole run of the built plovent: auto mode, 12 cycles, recording a GIF,
// on the virtual clock, in a pseudo-terminal of its own (so the captions go
// to its screen). Wall time is the benchmark's time; the child's CPU time
// (user + system, from getrusage) is a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "program_run.h"
#include "temp_folder.h"
#include "test_picture.h"

namespace {

double cpu_seconds_of_children()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void recorded_auto_run(benchmark::State& state)
{
    plovent_test::temp_folder folder;
    const std::string picture = folder.file("frames.pic");
    const std::string gif = folder.file("run.gif");
    plovent_test::write_picture(picture, plovent_test::grey_levels);
    plovent_test::program_run run{
        .arguments = {picture, "a", "12", "Benchmark"},
        .environment = {"TERM=xterm-256color", "PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif},
        .connect = plovent_test::connection::terminal};

    double cpu = 0;
    for (auto _ : state) {
        double cpu_before = cpu_seconds_of_children();
        auto start = std::chrono::steady_clock::now();
        bool ok = plovent_test::run_program(run).status() == 0;
        auto wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += cpu_seconds_of_children() - cpu_before;
        state.SetIterationTime(wall);
        if (!ok) {
            state.SkipWithError("plovent did not end with status 0");
            break;
        }
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
    std::error_code ignored;
    state.counters["gif_kib"] = (double)std::filesystem::file_size(gif, ignored) / 1024;
}
BENCHMARK(recorded_auto_run)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
