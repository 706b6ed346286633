// The BIOS teletype of mode 13h: text drawn into video memory with the 8 x 8
// font, as INT 10h 0Eh does.
#pragma once
#include <cstdint>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// Draws c at the cursor of page 0 and moves it on. CR goes to column 0; LF
// to the next row, scrolling the screen up one text row from the bottom
// row; BS one column left (not past 0); BEL draws nothing; after column 39
// the text wraps to the next row.
void teletype_put(std::uint8_t c);

// What the teletype drew in each cell, for a front end that shows text as
// text; forgotten when video memory is cleared.
const text_characters& teletype_characters();
void teletype_forget_characters();

// Glyph pixels get white of the default palette, as the BIOS draws them;
// the rest of each cell is 0.
inline constexpr std::uint8_t teletype_colour = 15;

}  // namespace virtual_pc
