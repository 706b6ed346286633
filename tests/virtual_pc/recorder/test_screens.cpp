/*
 * Builds 320 by 200 screens of palette indices, each with its own palette, and turns them into the
 * colours they show.
 */
#include "test_screens.h"

#include <random>

#include "gif_reading.h"

namespace plovent_test {

// Nothing is clipped: x = 320 would land on the first pixel of the next row.
void test_screen::fill(int left, int top, int width, int height, std::uint8_t index)
{
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) pixels[(std::size_t)(y * 320 + x)] = index;
}

void test_screen::set_colour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    dac[(std::size_t)index * 3] = red;
    dac[(std::size_t)index * 3 + 1] = green;
    dac[(std::size_t)index * 3 + 2] = blue;
}

std::vector<std::uint8_t> test_screen::shown() const { return through_dac(pixels.data(), dac.data()); }

virtual_pc::dac_registers program_palette()
{
    virtual_pc::dac_registers dac{};
    for (int i = 0; i < 256; ++i) {
        std::uint8_t v = (std::uint8_t)(i < 64 ? i : (i * 7) % 64);
        dac[(std::size_t)i * 3] = v;
        // As 63 is odd, 63 - v never equals v, so no entry from 64 up is a grey: entry 67 is 21,
        // 42, 21.
        dac[(std::size_t)i * 3 + 1] = i < 64 ? v : (std::uint8_t)(63 - v);
        dac[(std::size_t)i * 3 + 2] = v;
    }
    auto set = [&](int i, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        dac[(std::size_t)i * 3] = r;
        dac[(std::size_t)i * 3 + 1] = g;
        dac[(std::size_t)i * 3 + 2] = b;
    };
    set(64, 63, 0, 0);
    set(65, 0, 63, 0);
    set(66, 0, 0, 63);
    return dac;
}

test_screen noise_screen(unsigned seed)
{
    test_screen s;
    s.dac = program_palette();
    // The standard fixes this generator's output, so a seed gives the same screen on every
    // platform.
    std::mt19937 random(seed);
    for (auto& p : s.pixels) p = (std::uint8_t)(1 + random() % 63);
    return s;
}

}  // namespace plovent_test
