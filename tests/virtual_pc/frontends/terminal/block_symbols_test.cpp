#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <string>

#include "platform/virtual_pc/frontends/terminal/encoders/block_symbols.h"

namespace virtual_pc {
namespace {

struct screen_of {
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    screen_of()
    {
        dac[3 * 1] = 63;                    // 1: red
        dac[3 * 2 + 1] = 63;                // 2: green
        for (int k = 0; k < 3; ++k) dac[3 * 3 + k] = 63;  // 3: white
    }
    screen_view view() const { return screen_view{memory, dac, 0}; }
};

// The symbols of a row, without the colour sequences.
std::string symbols(const std::string& row) { return std::regex_replace(row, std::regex("\x1b\\[[0-9;]*m"), ""); }

TEST(BlockSymbols, EachCellTakesTheBlockAndColoursOfItsQuadrants)
{
    // A picture of 32 x 20 cells: each cell is 10 x 10 screen pixels, each
    // quadrant 5 x 5.
    struct {
        const char* name;
        void (*paint)(screen_of&);
        std::string symbol;
        const char* colours;  // a regular expression over the row
    } cases[] = {
        {"flat: a space on the background colour", [](screen_of& s) { s.memory.fill(1); }, " ", "48;2;255;0;0m"},
        {"top half red, bottom black",
         [](screen_of& s) {
             for (int y = 0; y < 5; ++y)
                 for (int x = 0; x < 10; ++x) s.memory[y * 320 + x] = 1;
         },
         "\u2580", "38;2;255;0;0m.*48;2;0;0;0m|48;2;0;0;0m.*38;2;255;0;0m"},
        {"left half green", [](screen_of& s) {
             for (int y = 0; y < 10; ++y)
                 for (int x = 0; x < 5; ++x) s.memory[y * 320 + x] = 2;
         },
         "\u258C", "38;2;0;255;0m"},
        {"one quadrant white: a quadrant block", [](screen_of& s) {
             for (int y = 5; y < 10; ++y)
                 for (int x = 5; x < 10; ++x) s.memory[y * 320 + x] = 3;
         },
         "", "38;2;255;255;255m|48;2;255;255;255m"},
    };
    for (const auto& c : cases) {
        screen_of s;
        c.paint(s);
        block_symbols blocks(32, 20, terminal_colours::truecolor);
        std::string row;
        blocks.append_row(row, s.view(), 0, 0, 1);
        std::string sym = symbols(row);
        if (!c.symbol.empty()) {
            // The block or its inverse with the colours swapped.
            EXPECT_TRUE(sym == c.symbol || (c.symbol == "\u2580" && sym == "\u2584") ||
                        (c.symbol == "\u258C" && sym == "\u2590") || (c.symbol == " " && sym == "\u2588"))
                << c.name << ": " << sym;
        } else {
            EXPECT_TRUE(sym == "\u2597" || sym == "\u259B") << c.name << ": " << sym;
        }
        EXPECT_TRUE(std::regex_search(row, std::regex(c.colours))) << c.name << ": " << row;
    }
}

TEST(BlockSymbols, ColoursInTheCountChosenAndChangedOnlyWhenTheyChange)
{
    screen_of s;
    s.memory.fill(3);
    struct {
        terminal_colours colours;
        const char* sequence;
    } cases[] = {{terminal_colours::truecolor, "\x1b[48;2;255;255;255m"},
                 {terminal_colours::indexed_256, "\x1b[48;5;231m"},
                 {terminal_colours::indexed_16, "\x1b[107m"}};
    for (const auto& c : cases) {
        block_symbols blocks(32, 20, c.colours);
        std::string row;
        blocks.append_row(row, s.view(), 3, 0, 32);
        EXPECT_EQ(row, std::string(c.sequence) + std::string(32, ' ')) << "one colour for a flat row";
    }
}

}  // namespace
}  // namespace virtual_pc
