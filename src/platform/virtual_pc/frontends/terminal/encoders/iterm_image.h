// A part of the screen as an iTerm2 inline image: a GIF of the screen's
// own pixels (its indices and the DAC as the colour map, so no colour is
// changed, LZW-compressed by giflib) at the 4:3 shape it is shown in,
// which the terminal enlarges to the cells it is given. A terminal that
// keeps an image's own shape whatever the cells (mlterm) then shows it at
// 4:3 too, filling its cells from the top.
#pragma once
#include <string>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// The GIF of screen columns [first_column, end_column), all rows, as
// width x height pixels (each the nearest screen pixel).
std::string screen_columns_gif(const screen_view& screen, int first_column, int end_column, int width, int height);

// Appends the iTerm2 sequence that shows image (a file's bytes) over
// columns x rows cells from the cursor, stretched to fill them.
void append_iterm_image(std::string& out, const std::string& image, int columns, int rows);

}  // namespace virtual_pc
