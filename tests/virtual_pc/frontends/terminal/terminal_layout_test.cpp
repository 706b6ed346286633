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

// A terminal of any size gets a picture no bigger than it can use (blocks:
// a cell a screen pixel at most; pixels: 3200 x 2400 at most), centred
// where the whole picture would be, and every output still shows it all.
TEST(TerminalLayout, AHugeTerminalGetsNoMoreThanThePictureCanUse)
{
    const terminal_size sizes[] = {{20000, 20000, 0, 0}, {65535, 65535, 0, 0}, {65535, 65535, 65535, 65535},
                                   {400, 30, 4000, 600}, {30, 30000, 300, 60000}};
    for (const terminal_size& size : sizes)
        for (terminal_pixels p : {terminal_pixels::symbols, terminal_pixels::sixels, terminal_pixels::kitty,
                                  terminal_pixels::iterm}) {
            terminal_layout l = layout_for(p, size);
            std::string name = std::to_string(size.columns) + "x" + std::to_string(size.rows) + " " + terminal_pixels_name(p);
            if (p == terminal_pixels::symbols) {
                EXPECT_LE(l.cells.width, screen_width) << name;
                EXPECT_LE(l.cells.height, screen_height) << name;
                if (size.columns >= screen_width && size.rows >= screen_height) {
                    EXPECT_GE(2 * l.cells.width, screen_width) << name << ": every column shows";
                    EXPECT_GE(2 * l.cells.height, screen_height) << name << ": every row shows";
                }
            } else {
                EXPECT_LE(l.cells.width * l.cell_width, 3200 + l.cell_width) << name;
                EXPECT_LE(l.cells.height * l.cell_height, 2400 + l.cell_height) << name;
            }
            EXPECT_GE(l.cells.left, 0) << name;
            EXPECT_LE(l.cells.left + l.cells.width, size.columns) << name;
            EXPECT_LE(l.cells.top + l.cells.height, size.rows) << name;
            EXPECT_LE(std::abs(2 * l.cells.left + l.cells.width - size.columns), 2) << name << ": centred";
        }
}

}  // namespace
}  // namespace virtual_pc
