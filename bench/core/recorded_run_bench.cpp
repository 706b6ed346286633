// A whole run of the built plovent: auto mode, 12 cycles, recording a GIF,
// on the virtual clock, in a pseudo-terminal of its own (so the captions go
// to its screen). Wall time is the benchmark's time; the child's CPU time
// (user + system, from getrusage) is a counter.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

double cpu_seconds_of_children()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](timeval t) { return (double)t.tv_sec + (double)t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs plovent once; false when it did not end with status 0.
bool run_once(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    std::vector<std::string> argv_s{PLOVENT_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(const_cast<char*>(a.c_str()));
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    int terminal = -1;
    pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        execve(PLOVENT_BINARY, argv.data(), envp.data());
        _exit(127);
    }
    char buf[4096];
    while (read(terminal, buf, sizeof buf) > 0) {
    }
    close(terminal);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void recorded_auto_run(benchmark::State& state)
{
    std::string folder_pattern = (fs::temp_directory_path() / "plovent-bench-XXXXXX").string();
    if (mkdtemp(folder_pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fs::path folder = folder_pattern;
    std::string picture = (folder / "frames.pic").string();
    std::string gif = (folder / "run.gif").string();
    {
        std::string bytes(184320, '\0');
        for (std::size_t n = 0; n < bytes.size(); ++n) bytes[n] = (char)((n / 15360 * 7 + n % 15360 / 128 + n % 128 * 2) % 64);
        std::ofstream(picture, std::ios::binary) << bytes;
    }
    const std::vector<std::string> env{"PATH=/usr/bin:/bin", "TERM=xterm-256color", "PLOVENT_DISPLAY=none",
                                       "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif};

    double cpu = 0;
    for (auto _ : state) {
        double cpu_before = cpu_seconds_of_children();
        auto start = std::chrono::steady_clock::now();
        bool ok = run_once({picture, "a", "12", "Benchmark"}, env);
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
    state.counters["gif_kib"] = (double)fs::file_size(gif, ignored) / 1024;
    fs::remove_all(folder, ignored);
}
BENCHMARK(recorded_auto_run)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
