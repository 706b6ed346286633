// The VGA of the virtual PC: the current mode, the 256 DAC registers and the
// text cursors, as INT 10h keeps them.
#pragma once
#include <array>
#include <cstdint>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

inline constexpr std::uint8_t mode_13h = 0x13;

struct text_cursor {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
};

void video_reset(std::uint8_t initial_mode);

// Mode 13h is in force: the console is the teletype and the displays show
// video memory.
bool in_graphics();

dac_registers& vga_dac();
bool dac_changed();
void clear_dac_changed();

text_cursor& page_cursor(int page);

// Video memory and DAC as they stand, at the current tick.
screen_view current_screen();

// The standard VGA default palette, loaded into the DAC by a switch to mode
// 13h: 6-bit red, green, blue for each of the 256 registers.
extern const dac_registers vga_default_palette;

}  // namespace virtual_pc
