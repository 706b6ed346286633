// Video mode and palette.
#pragma once
#include <stdint.h>

enum { mode_13h = 0x13 };

// Reads the current mode, switches to mode (low 8 bits) unless it is
// negative, and returns the mode read (0 to 255).
uint16_t set_video_mode(int16_t mode);

// Loads DAC registers 0 to count - 1 from rgb (three bytes per register).
void set_dac_block(const uint8_t* rgb, uint16_t count);

// 64 grey levels (entry i = i, i, i), then pure red, green and blue in
// entries 64, 65 and 66; entries 67 to 255 keep what the mode switch loaded.
void build_palette();

enum {
    palette_white = 63,
    palette_red = 64,
    palette_green = 65,
};
