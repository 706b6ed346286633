// Recording the screens of a 12-cycle run: 144 steps, each changing the
// fast panel and every twelfth the slow one too, three ticks apart, into a
// fresh file each time (header, frames, trailer, rename).
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "platform/virtual_pc/recorder/gif_recorder.h"

namespace {

namespace fs = std::filesystem;

struct screen {
    std::array<std::uint8_t, virtual_pc::video_memory_bytes> pixels{};
    std::array<std::uint8_t, 768> dac{};
};

// Grey frames that differ from each other everywhere in the panel, as the
// frames of an animation mostly do.
std::uint8_t frame_byte(int frame, int row, int column) { return (std::uint8_t)((7 * frame + row + 2 * column) % 64); }

void draw_panel(screen& s, int left, int frame)
{
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 128; ++x) s.pixels[(std::size_t)(y * 320 + left + x)] = frame_byte(frame, y, x);
}

void recording_of_a_run(benchmark::State& state)
{
    std::string pattern = (fs::temp_directory_path() / "plovent-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    fs::path folder = pattern;
    std::string path = (folder / "run.gif").string();

    screen s;
    for (int i = 0; i < 64; ++i) s.dac[(std::size_t)i * 3] = s.dac[(std::size_t)i * 3 + 1] = s.dac[(std::size_t)i * 3 + 2] = (std::uint8_t)i;
    const int cycles = 12;
    std::int64_t frames = 0;
    for (auto _ : state) {
        std::string error;
        auto recorder = virtual_pc::make_gif_recorder(path, error);
        if (!recorder) {
            state.SkipWithError(error.c_str());
            break;
        }
        std::int64_t tick = 0;
        recorder->present({s.pixels, s.dac, tick});
        for (int cycle = 0; cycle < cycles; ++cycle)
            for (int step = 0; step < 12; ++step) {
                draw_panel(s, 0, step);
                if (step == 0) draw_panel(s, 160, cycle % 12);
                tick += 3;
                recorder->present({s.pixels, s.dac, tick});
                ++frames;
            }
        recorder->end_of_run(tick);
        recorder->shut_down();
    }
    state.SetItemsProcessed(frames);
    std::error_code ignored;
    state.counters["gif_kib"] = (double)fs::file_size(path, ignored) / 1024;
    fs::remove_all(folder, ignored);
}
BENCHMARK(recording_of_a_run)->Unit(benchmark::kMillisecond);

}  // namespace
