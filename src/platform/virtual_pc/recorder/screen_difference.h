// What changed on the screen between two presents, as the viewer of a GIF
// sees it: a pixel changed when the colour it shows changed.
#pragma once
#include <array>
#include <cstdint>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {


// A presented screen kept by value: video memory and the DAC behind it.
struct screen_copy {
    std::array<std::uint8_t, video_memory_bytes> pixels{};
    dac_registers dac{};

    void assign(const screen_view& view);
};

struct rectangle {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool empty() const { return width == 0 || height == 0; }
};

inline constexpr rectangle whole_screen{0, 0, screen_width, screen_height};

// The smallest rectangle holding every pixel whose shown colour (its index
// through its DAC) differs between before and after; empty when none does.
rectangle changed_rectangle(const screen_copy& before, const screen_copy& after);

// Whether any pixel inside area would show another colour through the
// registers `other` than through the screen's own DAC.
bool colours_differ_in(const screen_copy& screen, const rectangle& area, const dac_registers& other);

}  // namespace virtual_pc
