#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/virtual_pc/frontends/terminal/terminal_renderer.h"

namespace virtual_pc {
namespace {

TEST(TerminalLayout, PixelImagesKeepOffTheLastRowAndScaledOnesStaySmall)
{
    terminal_size size{120, 40, 1200, 800};  // cells of 10 x 20 pixels
    terminal_layout symbols = layout_for(terminal_pixels::symbols, size);
    terminal_layout sixels = layout_for(terminal_pixels::sixels, size);
    terminal_layout kitty = layout_for(terminal_pixels::kitty, size);
    EXPECT_EQ(symbols.cells.height, 40);
    EXPECT_LE(sixels.cells.top + sixels.cells.height, 39);
    EXPECT_EQ(sixels.cell_width, 10);
    EXPECT_EQ(sixels.cell_height, 20);
    EXPECT_GE(kitty.cells.width * kitty.cell_width, 320) << "every screen column kept";
    EXPECT_LT(kitty.cells.width * kitty.cell_width, 320 + kitty.cells.width);
    EXPECT_LT(kitty.cells.height * kitty.cell_height, 240 + kitty.cells.height);

    // A terminal that reports no pixel size gets the usual 1:2 cell.
    terminal_layout unknown = layout_for(terminal_pixels::symbols, {80, 24, 0, 0});
    EXPECT_EQ(unknown.cell_width * 2, unknown.cell_height);
}

}  // namespace
}  // namespace virtual_pc
