// The band pass over a screen with its three caption lines, as start-up runs
// it once. Each pass leaves the screen as it found it (a recoloured pixel
// takes its band's index again), so every iteration does the same work.
#include <benchmark/benchmark.h>

#include "bench_machine.h"
#include "screen/captions.h"

namespace {

void band_pass(benchmark::State& state)
{
    bench_machine(true);
    print_captions("A screen text of thirty-nine characters");
    for (auto _ : state) recolour_bands();
    state.SetBytesProcessed(state.iterations() * 100 * 320);  // rows 100 to 199
}
BENCHMARK(band_pass);

}  // namespace
