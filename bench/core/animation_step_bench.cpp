// One step of the animation as the loop runs it, without its wait: the key
// poll, then the fast frame's 120 row copies of 128 bytes through far_copy,
// and in step 0 the slow frame's, rows alternating.
#include <benchmark/benchmark.h>

#include "animation/keys.h"
#include "bench_machine.h"
#include "frames/frame_store.h"
#include "platform/far_memory.h"

namespace {

constexpr uint16_t screen_width = 320;
constexpr uint16_t slow_panel_offset = 160;

// The copy of run_animation's step, row for row.
void copy_step(bool first_step, far_ptr& fast_source, far_ptr& slow_source)
{
    far_ptr fast_destination = far_address(video_memory().segment, 0);
    far_ptr slow_destination = far_address(video_memory().segment, slow_panel_offset);
    for (int row = 0; row < frame_height; ++row) {
        far_copy(fast_destination, fast_source, frame_width);
        fast_destination = far_advance(fast_destination, screen_width);
        fast_source = far_advance(fast_source, frame_width);
        if (first_step) {
            far_copy(slow_destination, slow_source, frame_width);
            slow_destination = far_advance(slow_destination, screen_width);
            slow_source = far_advance(slow_source, frame_width);
        }
    }
}

// Steps 1 to 11: the poll and the fast panel, walking on through the store.
void animation_step(benchmark::State& state)
{
    bench_machine(true);
    int step = 0;
    far_ptr fast_source = frame_store;
    far_ptr slow_source = frame_store;
    for (auto _ : state) {
        benchmark::DoNotOptimize(key_waiting());
        if (step == frame_count) {
            step = 0;
            fast_source = frame_store;
        }
        copy_step(false, fast_source, slow_source);
        ++step;
    }
    state.SetBytesProcessed(state.iterations() * frame_bytes);
}
BENCHMARK(animation_step);

// Step 0: the poll and both panels, the slow source stepping a frame each
// time and going back to the start after frame 11.
void animation_first_step(benchmark::State& state)
{
    bench_machine(true);
    int slow_frame = 0;
    far_ptr slow_source = frame_store;
    for (auto _ : state) {
        benchmark::DoNotOptimize(key_waiting());
        far_ptr fast_source = frame_store;
        if (slow_frame == frame_count) {
            slow_source = frame_store;
            slow_frame = 0;
        }
        copy_step(true, fast_source, slow_source);
        ++slow_frame;
    }
    state.SetBytesProcessed(state.iterations() * 2 * frame_bytes);
}
BENCHMARK(animation_first_step);

// The key poll alone: a DOS call on the virtual PC, which also pumps the
// machine (keys, presentation).
void key_poll(benchmark::State& state)
{
    bench_machine(true);
    for (auto _ : state) benchmark::DoNotOptimize(key_waiting());
}
BENCHMARK(key_poll);

}  // namespace
