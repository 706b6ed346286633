// Checks of the drawn font itself: blanks where the PC has blanks, ink
// everywhere else, the right way up and round, and line glyphs that join.
#include "platform/virtual_pc/font/font_8x8.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <string>

namespace {

using virtual_pc::font_8x8;

bool ink(unsigned code, int x, int y) { return font_8x8[code][y] & (0x80 >> x); }

int ink_count(unsigned code)
{
    int n = 0;
    for (int y = 0; y < 8; ++y) n += std::popcount(font_8x8[code][y]);
    return n;
}

// Bits of column x, bit 7 = top row, to compare a left edge with a right one.
std::uint8_t column(unsigned code, int x)
{
    std::uint8_t bits = 0;
    for (int y = 0; y < 8; ++y) {
        if (ink(code, x, y)) bits |= 0x80 >> y;
    }
    return bits;
}

bool is_blank(unsigned code) { return code == 0x00 || code == 0x20 || code == 0xFF; }

TEST(Font, BlankOnlyWhereThePcIsBlank)
{
    for (unsigned code = 0; code < 256; ++code) {
        if (is_blank(code)) {
            EXPECT_EQ(ink_count(code), 0) << std::hex << code << "h must be blank";
        } else {
            EXPECT_GT(ink_count(code), 0) << std::hex << code << "h has no ink";
        }
    }
}

TEST(Font, NoTwoCharactersLookAlike)
{
    std::map<std::uint64_t, unsigned> first;
    for (unsigned code = 0; code < 256; ++code) {
        if (is_blank(code)) continue;
        std::uint64_t shape = 0;
        for (int y = 0; y < 8; ++y) shape = shape << 8 | font_8x8[code][y];
        const auto [it, fresh] = first.emplace(shape, code);
        EXPECT_TRUE(fresh) << std::hex << code << "h is drawn the same as " << it->second << "h";
    }
}

// Text cells must not touch: printable ASCII keeps the right column free,
// and the bottom row too except for descenders and the underscore.
TEST(Font, AsciiLeavesRoomBetweenCells)
{
    const std::string below_baseline = ",;_gjpqy";
    for (unsigned code = 0x21; code < 0x7F; ++code) {
        EXPECT_EQ(column(code, 7) & (code == '_' ? 0xFE : 0xFF), 0)
            << "'" << char(code) << "' reaches the right column";
        if (below_baseline.find(char(code)) == std::string::npos) {
            EXPECT_EQ(font_8x8[code][7], 0) << "'" << char(code) << "' reaches the bottom row";
        }
    }
    for (unsigned code : {'g', 'j', 'p', 'q', 'y'}) {
        EXPECT_NE(font_8x8[code][7], 0) << "'" << char(code) << "' has no descender";
    }
}

// Shapes whose mirror image or upside-down form is a different glyph, so a
// wrong bit order or row order shows.
TEST(Font, GlyphsAreTheRightWayRound)
{
    // 'L': the stem is the leftmost ink, the foot is the lowest and widest row.
    int top = 0, bottom = 7;
    while (font_8x8['L'][top] == 0) ++top;
    while (font_8x8['L'][bottom] == 0) --bottom;
    EXPECT_GT(std::popcount(font_8x8['L'][bottom]), std::popcount(font_8x8['L'][top]));
    EXPECT_EQ(std::countl_zero(font_8x8['L'][top]), std::countl_zero(font_8x8['L'][bottom]));
    for (int y = top; y <= bottom; ++y) {
        EXPECT_LE(std::countl_zero(font_8x8['L'][top]), std::countl_zero(font_8x8['L'][y]));
    }
    // '-' only in the middle rows.
    for (int y : {0, 1, 6, 7}) EXPECT_EQ(font_8x8['-'][y], 0) << "row " << y;
    // 'b' and 'd' are mirror images in stem position; 'p' hangs down, 'b' not.
    EXPECT_LT(std::countl_zero(font_8x8['b'][0]), std::countl_zero(font_8x8['d'][0]));
    EXPECT_EQ(font_8x8['b'][7], 0);
    EXPECT_NE(font_8x8['p'][7], 0);
    // Arrows point where they say: the head holds most of the ink, so the
    // half of the cell it points to is the heavier one.
    const auto ink_in = [](unsigned code, int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += ink(code, x, y);
        return n;
    };
    EXPECT_GT(ink_in(0x18, 0, 8, 0, 4), ink_in(0x18, 0, 8, 4, 8));  // up arrow
    EXPECT_LT(ink_in(0x19, 0, 8, 0, 4), ink_in(0x19, 0, 8, 4, 8));  // down arrow
    EXPECT_LT(ink_in(0x1A, 0, 4, 0, 8), ink_in(0x1A, 4, 8, 0, 8));  // right arrow
    EXPECT_GT(ink_in(0x1B, 0, 4, 0, 8), ink_in(0x1B, 4, 8, 0, 8));  // left arrow
}

// The font is bold, as the PC's own is: in letters and digits every
// horizontal run of ink is at least two pixels wide, so vertical strokes
// are two pixels thick. Only the middle strokes of M, W, m and w have no
// room for that.
TEST(Font, StrokesAreTwoPixelsWide)
{
    const std::string narrow_middle = "MWmw";
    for (unsigned code = 0x21; code < 0x7F; ++code) {
        const char c = char(code);
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!alnum || narrow_middle.find(c) != std::string::npos) continue;
        for (int y = 0; y < 8; ++y) {
            const unsigned row = font_8x8[code][y];
            // A pixel with paper on both sides is a run of one.
            const unsigned lone = row & ~(row << 1) & ~(row >> 1) & 0xFF;
            EXPECT_EQ(lone, 0u) << "'" << c << "' row " << y << " has a one-pixel stroke";
        }
    }
}

// The strokes are thickened to the left, as the PC's font has them: the
// ink of letters and digits is centred about 2.5 pixels into the cell (a
// font thickened to the right sits near 3.3, visibly off on a PC screen).
TEST(Font, TextInkSitsWhereThePcFontsDoes)
{
    double columns = 0;
    int pixels = 0;
    for (unsigned code = 0x21; code < 0x7F; ++code) {
        const char c = char(code);
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) continue;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (ink(code, x, y)) columns += x, ++pixels;
    }
    EXPECT_NEAR(columns / pixels, 2.5, 0.3);
}

TEST(Font, BlocksAndShadesFillTheirPartOfTheCell)
{
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(font_8x8[0xDB][y], 0xFF) << "full block row " << y;
        EXPECT_EQ(font_8x8[0xDC][y], y < 4 ? 0x00 : 0xFF) << "lower half row " << y;
        EXPECT_EQ(font_8x8[0xDF][y], y < 4 ? 0xFF : 0x00) << "upper half row " << y;
        EXPECT_EQ(font_8x8[0xDD][y], 0xF0) << "left half row " << y;
        EXPECT_EQ(font_8x8[0xDE][y], 0x0F) << "right half row " << y;
    }
    // Light, medium and dark shade cover a quarter, a half and three quarters,
    // spread evenly: every row of each has the same share.
    const unsigned shades[] = {0xB0, 0xB1, 0xB2};
    for (int i = 0; i < 3; ++i) {
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(std::popcount(font_8x8[shades[i]][y]), 2 * (i + 1)) << std::hex << shades[i] << "h row " << y;
        }
    }
}

// Every line-drawing glyph with its arm on each side: 0 none, 1 single,
// 2 double.
struct Arms {
    unsigned code;
    int up, down, left, right;
};
constexpr Arms box_glyphs[] = {
    {0xB3, 1, 1, 0, 0}, {0xB4, 1, 1, 1, 0}, {0xB5, 1, 1, 2, 0}, {0xB6, 2, 2, 1, 0}, {0xB7, 0, 2, 1, 0},
    {0xB8, 0, 1, 2, 0}, {0xB9, 2, 2, 2, 0}, {0xBA, 2, 2, 0, 0}, {0xBB, 0, 2, 2, 0}, {0xBC, 2, 0, 2, 0},
    {0xBD, 2, 0, 1, 0}, {0xBE, 1, 0, 2, 0}, {0xBF, 0, 1, 1, 0}, {0xC0, 1, 0, 0, 1}, {0xC1, 1, 0, 1, 1},
    {0xC2, 0, 1, 1, 1}, {0xC3, 1, 1, 0, 1}, {0xC4, 0, 0, 1, 1}, {0xC5, 1, 1, 1, 1}, {0xC6, 1, 1, 0, 2},
    {0xC7, 2, 2, 0, 1}, {0xC8, 2, 0, 0, 2}, {0xC9, 0, 2, 0, 2}, {0xCA, 2, 0, 2, 2}, {0xCB, 0, 2, 2, 2},
    {0xCC, 2, 2, 0, 2}, {0xCD, 0, 0, 2, 2}, {0xCE, 2, 2, 2, 2}, {0xCF, 1, 0, 2, 2}, {0xD0, 2, 0, 1, 1},
    {0xD1, 0, 1, 2, 2}, {0xD2, 0, 2, 1, 1}, {0xD3, 2, 0, 0, 1}, {0xD4, 1, 0, 0, 2}, {0xD5, 0, 1, 0, 2},
    {0xD6, 0, 2, 0, 1}, {0xD7, 2, 2, 1, 1}, {0xD8, 1, 1, 2, 2}, {0xD9, 1, 0, 1, 0}, {0xDA, 0, 1, 0, 1},
};

// Where a line meets the cell's edge must be the same for every glyph, so
// that any two glyphs side by side or one above the other join.
TEST(Font, LineDrawingReachesTheEdgesAndJoins)
{
    const std::uint8_t single_vertical = font_8x8[0xB3][0];
    const std::uint8_t double_vertical = font_8x8[0xBA][0];
    const std::uint8_t single_horizontal = column(0xC4, 0);
    const std::uint8_t double_horizontal = column(0xCD, 0);
    // Vertical lines are two pixels wide like every vertical stroke of the
    // font; horizontal ones one pixel tall.
    EXPECT_EQ(std::popcount(single_vertical), 2);
    EXPECT_EQ(std::popcount(double_vertical), 4);
    EXPECT_EQ(std::popcount(single_horizontal), 1);
    EXPECT_EQ(std::popcount(double_horizontal), 2);
    for (int y = 0; y < 8; ++y) EXPECT_EQ(font_8x8[0xC4][y], y == 3 ? 0xFF : 0x00);

    const std::uint8_t vertical[] = {0, single_vertical, double_vertical};
    const std::uint8_t horizontal[] = {0, single_horizontal, double_horizontal};
    for (const Arms& g : box_glyphs) {
        EXPECT_EQ(font_8x8[g.code][0], vertical[g.up]) << std::hex << g.code << "h top edge";
        EXPECT_EQ(font_8x8[g.code][7], vertical[g.down]) << std::hex << g.code << "h bottom edge";
        EXPECT_EQ(column(g.code, 0), horizontal[g.left]) << std::hex << g.code << "h left edge";
        EXPECT_EQ(column(g.code, 7), horizontal[g.right]) << std::hex << g.code << "h right edge";
    }
    // The integral halves join into one sign.
    EXPECT_EQ(font_8x8[0xF4][7], font_8x8[0xF5][0]);
}

}  // namespace
