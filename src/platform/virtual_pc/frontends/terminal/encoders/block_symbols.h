// A part of the screen as coloured block symbols, straight from video
// memory: each cell split in four quadrants, each quadrant the average
// colour of the screen pixels under it, and the cell drawn as the quadrant
// block (space, half blocks, quadrants: U+2580-U+259F, in the fonts every
// terminal ships, and drawn by some terminals themselves) whose two colours
// fit its four best. Text and flat areas stay sharp: their quadrants take
// two colours at most.
//
// No glyph has to fill its cell, since fonts differ in how far their
// blocks reach: a cell of one colour is a space on that background, and in
// a cell of two the block covers at most half of it, the rest being the
// background, so a block that falls short shows the cell's main colour.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"
#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"
#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// A character shown in a cell in place of its blocks (character 0: none).
struct cell_character {
    char32_t character = 0;
    std::uint32_t ink = 0, paper = 0;  // 24-bit colours
};

// The colours a terminal has set, as it was told them; -1: not known.
struct shown_colours {
    std::int64_t fg = -1, bg = -1;
};

// The 256-colour palette's entry nearest to a 24-bit colour, of the 6 x 6 x
// 6 cube (its six greys among them) and the 24-step grey ramp: 30 greys.
// The first 16 are left out: their colours are each terminal's own.
std::uint8_t nearest_of_256(std::uint32_t rgb);

class block_symbols {
public:
    // A picture of columns x rows cells showing the whole screen.
    block_symbols(int columns, int rows, terminal_colours colours);

    // The cells [first_column, end_column) of cell row `row` (valid until
    // the next row; append_cells() writes them). characters, when given,
    // holds a cell_character for each column of the row: those with a
    // character are drawn as it.
    // `before`, when given, is the same row drawn from `before->pixels`
    // with the same DAC: a cell whose pixels are the same there, and that
    // follows the same colours, is taken from it as it was.
    struct earlier_row {
        const std::uint8_t* pixels;  // video memory as it was drawn from
        const drawn_cell* cells;     // the row's cells as they were drawn
    };
    const std::vector<drawn_cell>& draw_row(const screen_view& screen, int row, int first_column, int end_column,
                                            const cell_character* characters, const earlier_row* before);

    // Whether the screen pixels under the cells [first_column, end_column)
    // of cell row `row` are the same in `screen` and in `before` (video
    // memory as it was).
    bool same_pixels(const screen_view& screen, const std::uint8_t* before, int row, int first_column,
                     int end_column) const;

    // The screen columns [first, end) under the cells [first_column,
    // end_column): all that drawing them, or comparing them, reads.
    struct pixel_columns {
        int first, end;
    };
    pixel_columns columns_under(int first_column, int end_column) const;

    // Appends count cells as drawn, the terminal's colours being `shown`
    // (and left as they are after the cells): a colour is sent only where
    // it changes, and a cell's two in one sequence when both do.
    void append_cells(std::string& out, const drawn_cell* cells, std::size_t count, shown_colours& shown) const;

private:
    struct span {
        int first, end;
    };  // screen pixels [first, end)
    // A 24-bit colour as the terminal is told it: an index, or in 24 bits
    // the nearest colour the PC's DAC can show (each channel at most 2 of
    // 255 off). The screen's own colours are such colours already; a mean
    // of several falls between them, and rounded so, cells side by side
    // share a colour far more often, which is then not sent again: a
    // quarter fewer bytes for a step of the animation.
    std::uint32_t terminal_colour(std::uint32_t rgb) const;
    // One SGR sequence setting such colours as foreground and background
    // (-1: that one left as it is), written at p; gives its end.
    char* put_colours(char* p, std::int64_t fg, std::int64_t bg) const;
    // (sum + count / 2) / count: a quadrant's mean colour channel.
    int rounded_mean(int sum, int count) const;
    // The screen's DAC as 8-bit channels, made again only when it changed.
    void take_palette(const screen_view& screen);

    int columns_, rows_;
    terminal_colours colours_;
    std::vector<span> x_spans_, y_spans_;  // of each half cell across and down
    std::vector<drawn_cell> row_;          // the row being drawn
    using channel_sums = std::array<int, 3>;
    // Of each screen column under the row being drawn, its pixels' sums in
    // the row's top half, then in its bottom half, running along the row.
    std::vector<channel_sums> running_sums_;
    std::vector<int> grey_sums_;         // the same of a row of greys, on one channel
    std::vector<std::uint8_t> differs_;  // of each screen column under the row, from an earlier row
    std::vector<int> changed_columns_;   // running counts of the columns that differ
    std::array<std::array<int, 3>, 256> palette_{};
    std::array<std::uint8_t, 256> grey_entry_{};  // 1 where an entry's three channels are one
    dac_registers palette_dac_{};
    bool has_palette_ = false;
    // ceil(2^32 / n) for the pixel counts of quadrants at usual sizes (at
    // 80 x 24 cells a quadrant holds at most 15 pixels; at 240 x 67, 1 or 2).
    static constexpr std::uint32_t small_counts = 64, reciprocal_shift = 32;
    std::uint64_t reciprocals_[small_counts] = {};
};

}  // namespace virtual_pc
