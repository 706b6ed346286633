#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/block_symbols.h"

namespace virtual_pc {
namespace {

struct screen_of {
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    screen_of()
    {
        dac[3 * 1] = 63;                                  // 1: red
        dac[3 * 2 + 1] = 63;                              // 2: green
        for (int k = 0; k < 3; ++k) dac[3 * 3 + k] = 63;  // 3: white
    }
    screen_view view() const { return screen_view{memory, dac, 0}; }
};

// Appends the cells [first_column, end_column) of cell row `row` with
// their colours, from the terminal's colours as reset; cells, when given,
// gets them too.
void append_row(block_symbols& blocks, std::string& out, const screen_view& screen, int row, int first_column,
                int end_column, std::vector<drawn_cell>* cells = nullptr)
{
    const std::vector<drawn_cell>& drawn = blocks.draw_row(screen, row, first_column, end_column, nullptr, nullptr);
    shown_colours from_reset;
    blocks.append_cells(out, drawn.data(), drawn.size(), from_reset);
    if (cells) cells->insert(cells->end(), drawn.begin(), drawn.end());
}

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
        const char* colours;  // a regular expression over the row (both colours may be in one sequence)
    } cases[] = {
        {"flat: a space on the background colour", [](screen_of& s) { s.memory.fill(1); }, " ", "48;2;255;0;0m"},
        {"top half red, bottom black",
         [](screen_of& s) {
             for (int y = 0; y < 5; ++y)
                 for (int x = 0; x < 10; ++x) s.memory[y * 320 + x] = 1;
         },
         "\u2580", "38;2;255;0;0[;m].*48;2;0;0;0m|48;2;0;0;0[;m].*38;2;255;0;0m"},
        {"left half green",
         [](screen_of& s) {
             for (int y = 0; y < 10; ++y)
                 for (int x = 0; x < 5; ++x) s.memory[y * 320 + x] = 2;
         },
         "\u258C", "38;2;0;255;0[;m]"},
        {"one quadrant white: a quadrant block",
         [](screen_of& s) {
             for (int y = 5; y < 10; ++y)
                 for (int x = 5; x < 10; ++x) s.memory[y * 320 + x] = 3;
         },
         "", "38;2;255;255;255[;m]|48;2;255;255;255m"},
    };
    for (const auto& c : cases) {
        screen_of s;
        c.paint(s);
        block_symbols blocks(32, 20, terminal_colours::truecolor);
        std::string row;
        append_row(blocks, row, s.view(), 0, 0, 1);
        std::string sym = symbols(row);
        if (!c.symbol.empty()) {
            // The block or its inverse with the colours swapped.
            EXPECT_TRUE(sym == c.symbol || (c.symbol == "\u2580" && sym == "\u2584") ||
                        (c.symbol == "\u258C" && sym == "\u2590"))
                << c.name << ": " << sym;
        } else {
            EXPECT_EQ(sym, "\u2597") << c.name << ": the block covers the smaller part";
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
        append_row(blocks, row, s.view(), 3, 0, 32);
        EXPECT_EQ(row, std::string(c.sequence) + std::string(32, ' ')) << "one colour for a flat row";
    }
}

// Fonts differ in how far their blocks reach, so no cell may need a glyph
// to cover all of it, or most of it: a flat cell is a space on its colour,
// and the block of a two-coloured cell covers at most half of it.
TEST(BlockSymbols, NoGlyphCoversMoreThanHalfItsCell)
{
    screen_of s;
    for (int i = 0; i < 256; ++i)
        for (int k = 0; k < 3; ++k) s.dac[3 * i + k] = static_cast<std::uint8_t>((i * (7 + 13 * k)) & 63);
    std::uint32_t seed = 12345;
    for (std::uint8_t& p : s.memory) {
        seed = seed * 1103515245u + 12345u;
        p = static_cast<std::uint8_t>(seed >> 24 & 3);  // few colours: flat cells, halves, quadrants
    }
    for (int y = 100; y < 200; ++y)
        for (int x = 0; x < 320; ++x) s.memory[y * 320 + x] = static_cast<std::uint8_t>(x / 40 + y / 25 * 8);
    for (terminal_colours colours :
         {terminal_colours::truecolor, terminal_colours::indexed_256, terminal_colours::indexed_16}) {
        block_symbols blocks(64, 24, colours);
        std::string all;
        for (int row = 0; row < 24; ++row) append_row(blocks, all, s.view(), row, 0, 64);
        std::string sym = symbols(all);
        for (const char* covering : {"\u2588", "\u259B", "\u259C", "\u2599", "\u259F"})
            EXPECT_EQ(sym.find(covering), std::string::npos) << covering;
        EXPECT_NE(sym.find(' '), std::string::npos);
    }
}

TEST(BlockSymbols, The256ColoursTakeTheNearestEntryWithEveryGrey)
{
    auto entry = [](int i) -> std::uint32_t {
        if (i >= 232) {
            std::uint32_t v = static_cast<std::uint32_t>(8 + (i - 232) * 10);
            return v << 16 | v << 8 | v;
        }
        static constexpr std::uint32_t level[6] = {0, 95, 135, 175, 215, 255};
        int k = i - 16;
        return level[k / 36] << 16 | level[k / 6 % 6] << 8 | level[k % 6];
    };
    auto distance = [](std::uint32_t a, std::uint32_t b) {
        int d = 0;
        for (int shift : {16, 8, 0}) {
            int c = static_cast<int>(a >> shift & 255) - static_cast<int>(b >> shift & 255);
            d += c * c;
        }
        return d;
    };
    for (std::uint32_t rgb = 0; rgb < (1u << 24); rgb += 0x010307 * 37 + 11) {
        int best = 1 << 30;
        for (int i = 16; i < 256; ++i) best = std::min(best, distance(rgb, entry(i)));
        EXPECT_EQ(distance(rgb, entry(nearest_of_256(rgb))), best) << std::hex << rgb;
    }
    std::set<int> greys;
    for (int level = 0; level < 64; ++level) {
        std::uint32_t v = dac_to_8bit(static_cast<std::uint8_t>(level));
        greys.insert(nearest_of_256(v << 16 | v << 8 | v));
    }
    EXPECT_EQ(greys.size(), 30u) << "the ramp's 24 and the cube's 6";
}

// From one cell for the whole screen to a cell for each pixel (and cells
// narrower than a pixel's half, which share pixels), every cell of every
// row is drawn, whichever columns a row is asked for.
TEST(BlockSymbols, EverySizeDrawsEveryCell)
{
    screen_of s;
    for (int i = 0; i < video_memory_bytes; ++i)
        s.memory[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i % 7 % 4);
    const std::pair<int, int> sizes[] = {{1, 1}, {2, 1}, {3, 7}, {64, 24}, {319, 199}, {320, 200}, {400, 300}};
    for (auto [columns, rows] : sizes) {
        block_symbols blocks(columns, rows, terminal_colours::truecolor);
        for (auto [first, end] :
             {std::pair{0, columns}, std::pair{columns / 2, columns}, std::pair{columns - 1, columns}})
            for (int row : {0, rows / 2, rows - 1}) {
                std::string out;
                std::vector<drawn_cell> cells;
                append_row(blocks, out, s.view(), row, first, end, &cells);
                EXPECT_EQ(cells.size(), static_cast<std::size_t>(end - first)) << columns << " x " << rows;
            }
    }
}

// In 24 bits a cell takes colours the DAC can show: the screen's own stay
// as they are (all 64 greys apart), and a mean of several is rounded to the
// nearest, so that cells side by side share it and it is not sent again.
TEST(BlockSymbols, TrueColoursAreOnesTheDacShows)
{
    auto row_of = [](int a, int b) {
        screen_of s;
        s.dac[3 * 4] = s.dac[3 * 4 + 1] = s.dac[3 * 4 + 2] = static_cast<std::uint8_t>(a);
        s.dac[3 * 5] = s.dac[3 * 5 + 1] = s.dac[3 * 5 + 2] = static_cast<std::uint8_t>(b);
        // Every quadrant of every cell half one level, half the other.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 320; ++x) s.memory[y * 320 + x] = static_cast<std::uint8_t>(4 + (x + y) % 2);
        block_symbols blocks(32, 20, terminal_colours::truecolor);
        std::string row;
        append_row(blocks, row, s.view(), 0, 0, 32);
        return row;
    };
    struct {
        int a, b;
        const char* sequence;
    } cases[] = {
        {10, 10, "\x1b[48;2;40;40;40m"},     // a DAC grey as it is
        {63, 63, "\x1b[48;2;255;255;255m"},  // and the brightest
        {10, 11, "\x1b[48;2;40;40;40m"},     // 40 and 44 mixed: 42, as near to both, the lower
        {15, 17, "\x1b[48;2;65;65;65m"},     // 60 and 69 mixed: 64 or 65, nearest 65 (level 16)
    };
    for (const auto& c : cases)
        EXPECT_EQ(row_of(c.a, c.b), std::string(c.sequence) + std::string(32, ' ')) << c.a << " and " << c.b;
    std::set<std::string> greys;
    for (int level = 0; level < 64; ++level) greys.insert(row_of(level, level));
    EXPECT_EQ(greys.size(), 64u);
}

// A row whose pixels are all greys is worked out on one channel; a row
// with any colour on all three. Both must choose the same cells for the
// same greys, whatever the split: random greys are drawn alone, and again
// with one red pixel at the row's far right, which only the last cells see.
TEST(BlockSymbols, GreysDrawTheSameCellsWithOrWithoutAColourInTheirRow)
{
    screen_of s;
    for (int level = 0; level < 64; ++level)
        for (int k = 0; k < 3; ++k) s.dac[3 * (16 + level) + k] = static_cast<std::uint8_t>(level);
    s.dac[3 * 100] = 63;  // red
    std::uint32_t seed = 12345;
    for (auto& pixel : s.memory) {
        seed = seed * 1103515245 + 12345;
        pixel = static_cast<std::uint8_t>(16 + (seed >> 16) % 64);
    }
    for (auto [columns, rows] : {std::pair{80, 24}, std::pair{240, 67}, std::pair{57, 19}}) {
        block_symbols blocks(columns, rows, terminal_colours::truecolor);
        for (int row : {0, rows / 3, rows - 1}) {
            screen_of coloured = s;
            for (int y = 0; y < screen_height; ++y) coloured.memory[y * screen_width + screen_width - 1] = 100;
            std::string out;
            std::vector<drawn_cell> greys, with_colour;
            append_row(blocks, out, s.view(), row, 0, columns, &greys);
            append_row(blocks, out, coloured.view(), row, 0, columns, &with_colour);
            ASSERT_EQ(greys.size(), with_colour.size());
            const std::size_t compared = greys.size() - 2;  // the cells over the red pixel left out
            std::set<char32_t> glyphs;
            for (std::size_t i = 0; i < compared; ++i) {
                EXPECT_EQ(greys[i], with_colour[i]) << columns << " x " << rows << ", row " << row << ", cell " << i;
                glyphs.insert(greys[i].glyph);
            }
            EXPECT_GE(glyphs.size(), 4u) << "the random greys take several kinds of split";
        }
    }
}

}  // namespace
}  // namespace virtual_pc
