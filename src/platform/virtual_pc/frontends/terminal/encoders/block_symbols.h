// A part of the screen as coloured block symbols, straight from video
// memory: each cell split in four quadrants, each quadrant the average
// colour of the screen pixels under it, and the cell drawn as the quadrant
// block (space, half blocks, quadrants: U+2580-U+259F, in the fonts every
// terminal ships, and drawn by some terminals themselves) whose two colours
// fit its four best. Text and flat areas stay sharp: their quadrants take
// two colours at most.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

namespace virtual_pc {

class block_symbols {
public:
    // A picture of columns x rows cells showing the whole screen.
    block_symbols(int columns, int rows, terminal_colours colours);

    // Appends the cells [first_column, end_column) of cell row `row`, with
    // their colours; the colours are left set at the end.
    void append_row(std::string& out, const screen_view& screen, int row, int first_column, int end_column);

private:
    struct span { int first, end; };  // screen pixels [first, end)
    // The colour sequence for a 24-bit colour as foreground or background.
    void append_colour(std::string& out, std::uint32_t rgb, bool background);
    std::uint8_t indexed_256(std::uint32_t rgb);

    int columns_, rows_;
    terminal_colours colours_;
    std::vector<span> x_spans_, y_spans_;  // of each half cell across and down
    std::vector<std::int16_t> nearest_256_;  // by 15-bit colour; -1: not yet found
};

}  // namespace virtual_pc
