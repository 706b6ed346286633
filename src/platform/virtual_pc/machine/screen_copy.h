// A presented screen kept by value, for a display that must know what it
// showed last, and what changed between two screens as a viewer sees it: a
// pixel changed when the colour it shows changed.
#pragma once
#include <array>
#include <cstdint>

#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/machine/rectangle.h"

namespace virtual_pc {

inline constexpr rectangle whole_screen{0, 0, screen_width, screen_height};

// Video memory and the DAC behind it, and the teletype's characters when
// the view had them.
struct screen_copy {
    std::array<std::uint8_t, video_memory_bytes> pixels{};
    dac_registers dac{};
    text_characters text{};
    bool has_text = false;

    void assign(const screen_view& view);
    screen_view view(std::int64_t tick = 0) const { return {pixels, dac, tick, has_text ? &text : nullptr}; }
};

// The smallest rectangle holding every pixel whose shown colour (its index
// through its DAC) differs between before and after; empty when none does.
rectangle changed_rectangle(const screen_view& before, const screen_view& after);

// Whether any pixel inside area would show another colour through the
// registers `other` than through the screen's own DAC.
bool colours_differ_in(const screen_copy& screen, const rectangle& area, const dac_registers& other);

}  // namespace virtual_pc
