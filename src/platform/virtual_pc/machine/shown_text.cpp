/*
 * Tests a cell against the glyph recorded for it: the first ink and first paper pixel met set the
 * two colours, and a later pixel that differs from its own ends the match.
 */
#include "platform/virtual_pc/machine/shown_text.h"

#include "platform/virtual_pc/font/font_8x8.h"

namespace virtual_pc {

bool shown_character_at(const screen_view& screen, int row, int column, shown_character& out)
{
    if (!screen.text) return false;
    // row and column are not checked here, so they must lie inside the grid.
    std::uint16_t drawn = (*screen.text)[static_cast<std::size_t>(row * text_columns + column)];
    if (drawn == no_character) return false;
    const std::uint8_t* glyph = font_8x8[drawn & 0xFF];
    const std::uint8_t* cell = screen.video_memory.data() + row * text_cell * screen_width + column * text_cell;
    // -1 means not seen yet; a real index is 0 to 255.
    int ink = -1, paper = -1;
    for (int y = 0; y < text_cell; ++y, cell += screen_width)
        for (int x = 0; x < text_cell; ++x) {
            int& colour = (glyph[y] & (0x80 >> x)) ? ink : paper;
            if (colour < 0) colour = cell[x];
            else if (colour != cell[x]) return false;
        }
    if (paper < 0) paper = ink;  // a glyph of all ink
    if (ink < 0) ink = paper;    // a blank
    if (ink == paper && drawn != ' ') {
        // One colour: the glyph is gone unless it is a blank.
        bool blank = true;
        // A cell painted over in one colour passes the loop above, so only a glyph without ink may
        // count as shown.
        for (int y = 0; y < text_cell; ++y) blank = blank && glyph[y] == 0;
        if (!blank) return false;
    }
    out = {static_cast<std::uint8_t>(drawn), static_cast<std::uint8_t>(ink), static_cast<std::uint8_t>(paper)};
    return true;
}

}  // namespace virtual_pc
