// A part of the screen as a kitty graphics image: the screen's own pixels
// (24-bit colour through the DAC, zlib-compressed), which the terminal
// enlarges to the cells it is given. More pixels would show nothing more.
#pragma once
#include <string>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// Appends the kitty sequences (in chunks of the protocol's size) that show
// screen columns [first_column, end_column), all rows, over columns x rows
// cells from the cursor. The first chunk starts with ESC _ G and its keys.
void append_kitty_image(std::string& out, const screen_view& screen, int first_column, int end_column, int columns,
                        int rows);

}  // namespace virtual_pc
