// Screens to feed a recorder.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual_pc/machine/display.h"

namespace plovent_test {

struct test_screen {
    std::array<std::uint8_t, 64000> pixels{};
    virtual_pc::dac_registers dac{};

    virtual_pc::screen_view at(std::int64_t tick) const { return {pixels, dac, tick}; }
    void fill(int left, int top, int width, int height, std::uint8_t index);
    void set_colour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
    std::vector<std::uint8_t> shown() const;  // through the DAC, 8-bit
};

// The program's palette: 64 greys, red, green, blue; the rest as the mode
// switch leaves them (here a pattern unlike the greys).
virtual_pc::dac_registers program_palette();

// Pixels 1 to 63 in a pattern that differs for every seed, on the
// program's palette. No pixel is 0, so every one differs from a black
// screen.
test_screen noise_screen(unsigned seed);

}  // namespace plovent_test
