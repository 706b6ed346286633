// One step of the animation as the loop runs it, without its wait: the key
// poll, then the fast frame's 120 row copies of 128 bytes through far_copy,
// and in step 0 the slow frame's, rows alternating.
#include <benchmark/benchmark.h>

#include "animation/animation.h"
#include "animation/keys.h"
#include "bench_machine.h"
#include "frames/frame_store.h"
#include "platform/far_memory.h"

namespace {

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
        copy_step_frames(&fast_source, &slow_source, false);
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
        copy_step_frames(&fast_source, &slow_source, true);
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
