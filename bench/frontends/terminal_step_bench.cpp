// The terminal display's work for one screen of the demo:
// - half_fingerprint: the key a half is kept under (both halves of every
//   presented screen are fingerprinted);
// - captions_cache: the captions as the blocks output places them at each
//   step, through its cache, over the demo's twelve cycles (the slow panel
//   takes another frame in each); captions_placed: the same placed anew
//   at every step;
// and the blocks output's, at the three sizes the terminal cost figures use
// (cells of 10 x 20 pixels):
// - block_half_render: one half drawn after the previous step's;
// - block_half_record: its cells alone, with the captions drawn as text
//   (what the first cycle, and each new slow frame, costs: those halves go
//   out as their changes);
// - block_half_changes: the cells that differ between one step's fast half
//   and the next's (what every step costs once its halves are cached);
// and the sixel output's, at the same sizes:
// - sixel_half_render: one half drawn;
// - sixel_half_changes: the rectangles of cells that differ between one
//   step's fast half and the next's, drawn (what a step sends; worked out
//   once for each step of the cycle and then kept).
// The screens are the demo's, as the program presents them on the virtual
// PC over one cycle.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "harness.h"
#include "platform/virtual_pc/frontends/terminal/encoders/block_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/sixel_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/text_caption_cache.h"
#include "platform/virtual_pc/frontends/terminal/terminal_renderer.h"
#include "platform/virtual_pc/machine/screen_fingerprint.h"
#include "platform/virtual_pc/machine/screen_pixels.h"

namespace {

using virtual_pc::block_encoder;
using virtual_pc::rendered_part;

// The screens the demo presents on the virtual PC over `cycles` cycles.
std::vector<plovent_test::screen_shot> demo_run(const char* cycles)
{
    std::ifstream in(PLOVENT_DEMO_PICTURE, std::ios::binary);
    plovent_test::run_options options;
    options.picture = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    options.args = {plovent_test::picture_arg, "a", cycles};
    return plovent_test::run_plovent(options).screens;
}

// The graphics screens of one cycle of the demo.
const std::vector<plovent_test::screen_shot>& demo_screens()
{
    static const std::vector<plovent_test::screen_shot> screens = [] {
        std::vector<plovent_test::screen_shot> all = demo_run("1");
        if (all.size() < 13) std::abort();
        return std::vector<plovent_test::screen_shot>(all.end() - 13, all.end() - 1);
    }();
    return screens;
}

// Every screen of the demo's twelve cycles, with the teletype's characters.
const std::vector<plovent_test::screen_shot>& demo_run_screens()
{
    static const std::vector<plovent_test::screen_shot> screens = [] {
        std::vector<plovent_test::screen_shot> all = demo_run("12");
        if (all.size() < 12 * 12 || !all.back().text) std::abort();
        return all;
    }();
    return screens;
}

virtual_pc::screen_view view_of(const plovent_test::screen_shot& s)
{
    return {std::span<const std::uint8_t, virtual_pc::video_memory_bytes>(s.video.data(), s.video.size()), s.dac,
            s.tick};
}

virtual_pc::screen_view view_with_text(const plovent_test::screen_shot& s)
{
    virtual_pc::screen_view view = view_of(s);
    view.text = s.text ? &*s.text : nullptr;
    return view;
}

virtual_pc::terminal_layout layout_of(benchmark::State& state, virtual_pc::terminal_pixels pixels)
{
    int columns = static_cast<int>(state.range(0)), rows = static_cast<int>(state.range(1));
    return virtual_pc::layout_for(pixels, {columns, rows, columns * 10, rows * 20});
}

virtual_pc::terminal_layout blocks_layout(benchmark::State& state)
{
    return layout_of(state, virtual_pc::terminal_pixels::symbols);
}

// Times drawing the fast half of each screen in turn, and reports its bytes.
void time_half_render(benchmark::State& state, virtual_pc::picture_encoder& encoder)
{
    const auto& screens = demo_screens();
    virtual_pc::rgba_screen unused;
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        rendered_part p = encoder.encode(0, view_of(screens[i++ % screens.size()]), unused);
        bytes += p.bytes.size();
        benchmark::DoNotOptimize(p);
    }
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

// The fast half of each screen of the cycle, drawn in order.
std::vector<rendered_part> fast_halves(virtual_pc::picture_encoder& encoder)
{
    virtual_pc::rgba_screen unused;
    std::vector<rendered_part> halves;
    for (const auto& s : demo_screens()) halves.push_back(encoder.encode(0, view_of(s), unused));
    return halves;
}

// Times working out the changes from each fast half of the cycle to the
// next (what a step sends once its halves are kept), and reports their
// bytes.
void time_half_changes(benchmark::State& state, virtual_pc::picture_encoder& encoder)
{
    std::vector<rendered_part> halves = fast_halves(encoder);
    std::size_t i = 0, bytes = 0;
    std::string out;
    for (auto _ : state) {
        out.clear();
        encoder.append_changes(0, halves[i % halves.size()], halves[(i + 1) % halves.size()], out);
        ++i;
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}

virtual_pc::terminal_choice sixel_choice()
{
    virtual_pc::terminal_choice choice;
    choice.pixels = virtual_pc::terminal_pixels::sixels;
    choice.sixel_registers = 256;
    return choice;
}

void half_fingerprint(benchmark::State& state)
{
    const auto& screens = demo_screens();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            virtual_pc::columns_fingerprint(view_of(screens[i++ % screens.size()]), 0, virtual_pc::part_screen_width));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * virtual_pc::video_memory_bytes / 2);
}
BENCHMARK(half_fingerprint);

void captions_cache(benchmark::State& state)
{
    virtual_pc::terminal_layout layout = blocks_layout(state);
    virtual_pc::text_caption_cache cache(layout.cells.width, layout.cells.height);
    const auto& screens = demo_run_screens();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(cache.fingerprint(view_with_text(screens[i++ % screens.size()])));
}
BENCHMARK(captions_cache)->Args({80, 24})->Args({160, 50})->Args({240, 67});

void captions_placed(benchmark::State& state)
{
    virtual_pc::terminal_layout layout = blocks_layout(state);
    const auto& screens = demo_run_screens();
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(virtual_pc::place_text_captions(view_with_text(screens[i++ % screens.size()]),
                                                                 layout.cells.width, layout.cells.height));
}
BENCHMARK(captions_placed)->Args({80, 24})->Args({160, 50})->Args({240, 67});

void block_half_render(benchmark::State& state)
{
    block_encoder encoder(blocks_layout(state), virtual_pc::terminal_colours::truecolor);
    time_half_render(state, encoder);
}
BENCHMARK(block_half_render)->Args({80, 24})->Args({160, 50})->Args({240, 67});

// The cells alone, as a half that goes out as its changes is drawn, on
// the last cycle's screens with the teletype's characters (drawn as text).
void block_half_record(benchmark::State& state)
{
    block_encoder encoder(blocks_layout(state), virtual_pc::terminal_colours::truecolor);
    const auto& all = demo_run_screens();
    const std::vector<plovent_test::screen_shot> screens(all.end() - 13, all.end() - 1);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(encoder.record(0, view_with_text(screens[i++ % screens.size()])));
}
BENCHMARK(block_half_record)->Args({80, 24})->Args({160, 50})->Args({240, 67});

void block_half_changes(benchmark::State& state)
{
    block_encoder encoder(blocks_layout(state), virtual_pc::terminal_colours::truecolor);
    time_half_changes(state, encoder);
}
BENCHMARK(block_half_changes)->Args({80, 24})->Args({160, 50})->Args({240, 67});

void sixel_half_render(benchmark::State& state)
{
    virtual_pc::sixel_encoder encoder(layout_of(state, virtual_pc::terminal_pixels::sixels), sixel_choice());
    time_half_render(state, encoder);
}
BENCHMARK(sixel_half_render)->Args({80, 24})->Args({160, 50})->Args({240, 67});

void sixel_half_changes(benchmark::State& state)
{
    virtual_pc::sixel_encoder encoder(layout_of(state, virtual_pc::terminal_pixels::sixels), sixel_choice());
    time_half_changes(state, encoder);
}
BENCHMARK(sixel_half_changes)->Args({80, 24})->Args({160, 50})->Args({240, 67});

}  // namespace
