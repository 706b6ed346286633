// Which of the teletype's characters the screen still shows: a cell shows
// its character while its pixels are the glyph in one colour index on
// another (the captions are recoloured after they are drawn, so the
// colour is read from the pixels). Anything drawn over a cell since makes
// it pixels again.
#pragma once
#include <cstdint>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

struct shown_character {
    std::uint8_t character;
    std::uint8_t ink, paper;  // colour indices; equal for a blank glyph
};

// Whether cell (row, column) shows the character the teletype drew there.
bool shown_character_at(const screen_view& screen, int row, int column, shown_character& out);

}  // namespace virtual_pc
