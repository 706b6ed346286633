// A part of the screen as a sixel image, straight from video memory: one
// colour register for each DAC entry (so no colour is lost or changed),
// each screen pixel enlarged to the picture's size by repeating it (the
// nearest screen column for each image column, the rows as given). Runs
// of equal columns are written once with a repeat count, so an enlarged
// picture costs little more to send than the screen itself; and a colour
// may paint over pixels that a colour drawn after it paints again, so that
// it takes fewer runs.
#pragma once
#include <span>
#include <string>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// A rectangle of image pixels, [left, right) x [top, bottom).
struct pixel_rect {
    int left, top, right, bottom;
};

// Appends to out the sixel image of the part `part` of a picture
// picture_width pixels wide that shows the whole screen, its image rows
// showing the screen rows `screen_rows` (one for each, sixel_rows.h).
// Needs a terminal with 256 colour registers.
void append_sixel_image(std::string& out, const screen_view& screen, int picture_width,
                        std::span<const int> screen_rows, pixel_rect part);

}  // namespace virtual_pc
