// Recording the screens of a 12-cycle run: 144 steps, each changing the
// fast panel and every twelfth the slow one too, three ticks apart, into a
// fresh file each time (header, frames, trailer, rename).
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>

#include "platform/virtual_pc/recorder/gif_recorder.h"
#include "temp_folder.h"
#include "test_picture.h"

namespace {

struct screen {
    std::array<std::uint8_t, virtual_pc::video_memory_bytes> pixels{};
    virtual_pc::dac_registers dac{};
};

// Grey frames that differ from each other everywhere in the panel, as the
// frames of an animation mostly do.
void draw_panel(screen& s, int left, int frame)
{
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 128; ++x) s.pixels[(std::size_t)(y * 320 + left + x)] = plovent_test::picture_byte(frame, y, x, plovent_test::grey_levels);
}

void recording_of_a_run(benchmark::State& state)
{
    plovent_test::temp_folder folder;
    std::string path = folder.file("run.gif");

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
    state.counters["gif_kib"] = (double)std::filesystem::file_size(path, ignored) / 1024;
}
BENCHMARK(recording_of_a_run)->Unit(benchmark::kMillisecond);

}  // namespace
