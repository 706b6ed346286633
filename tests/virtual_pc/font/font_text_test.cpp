/*
 * Builds a complete font text in memory and feeds it, whole, with one line replaced or cut short,
 * to parse_font_text, then checks the glyph bits or the exact error. The rows come from
 * row_bits(), which the first test uses again as its expected values. The expected messages take
 * their line numbers from header_line(), so its arithmetic must change together with the layout
 * whole_font() writes.
 */
#include "platform/virtual_pc/font/font_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A whole font in text form: glyph n has its rows set to n's bit pattern
// shifted by the row, so every glyph and row differs.
std::string row_text(std::uint8_t bits)
{
    std::string row;
    for (int x = 0; x < 8; ++x) row += (bits & (0x80 >> x)) ? '#' : '.';
    return row;
}

// The eight values of y * 37 differ in their low byte, so no two rows of a glyph match, and a
// swapped row shows. Glyph 41h at y = 1 gives 41h ^ 25h = 64h, written ".##..#..".
std::uint8_t row_bits(unsigned code, int y) { return static_cast<std::uint8_t>(code ^ (y * 37)); }

std::string whole_font()
{
    std::string text = "# comment before the glyphs\n\n";
    constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned code = 0; code < 256; ++code) {
        text += hex[code >> 4];
        text += hex[code & 15];
        // One header carries its character and the rest only the code, so both forms are read.
        if (code == 'A') text += " A";
        text += '\n';
        for (int y = 0; y < 8; ++y) text += row_text(row_bits(code, y)) + '\n';
        text += '\n';
    }
    return text;
}

// Line of glyph code's header in whole_font().
int header_line(unsigned code) { return 3 + static_cast<int>(code) * 10; }

// Lines count from 1 and the line must exist: past the end, find() gives npos and the + 1 wraps
// the search to the start.
std::string replace_line(std::string text, int line, const std::string& with)
{
    std::size_t start = 0;
    for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
    const std::size_t end = text.find('\n', start);
    return text.replace(start, end - start, with);
}

TEST(FontText, ReadsEveryGlyphWithBitSevenLeftmost)
{
    const virtual_pc::FontText font = virtual_pc::parse_font_text(whole_font(), "font.txt");
    ASSERT_EQ(font.error, "");
    for (unsigned code = 0; code < 256; ++code) {
        for (int y = 0; y < 8; ++y) ASSERT_EQ(font.glyphs[code][y], row_bits(code, y));
    }
    // row_text() and row_bits() could share a mirrored bit order with the parser; a literal row
    // checked against 80h settles it.
    const virtual_pc::FontText one =
        virtual_pc::parse_font_text(replace_line(whole_font(), header_line(0) + 1, "#......."), "f");
    EXPECT_EQ(one.glyphs[0][0], 0x80);
}

TEST(FontText, AcceptsWindowsLineEnds)
{
    std::string text;
    for (const char c : whole_font()) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(virtual_pc::parse_font_text(text, "font.txt").error, "");
}

TEST(FontText, NamesTheFileAndLineOfAMalformedGlyph)
{
    const std::string good = whole_font();
    const int a = header_line('A');
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // Rows count from 1 here, so row 3 is line a + 3; a + 9 is the blank line after the glyph and
    // a + 10 the next header. The last case drops 10 characters: the eighth row, its newline and
    // the blank line.
    const Case cases[] = {
        {"row too narrow", replace_line(good, a + 3, "#.#.#.#"),
         "font.txt:" + std::to_string(a + 3) + ": glyph 41h row 3 is 7 wide, not 8"},
        {"row too wide", replace_line(good, a + 8, "#.#.#.#.#"),
         "font.txt:" + std::to_string(a + 8) + ": glyph 41h row 8 is 9 wide, not 8"},
        {"foreign pixel", replace_line(good, a + 2, "#..o...."),
         "font.txt:" + std::to_string(a + 2) + ": glyph 41h row 2 has 'o'; rows use only '.' and '#'"},
        {"glyph cut short", replace_line(good, a + 6, ""),
         "font.txt:" + std::to_string(a + 6) + ": glyph 41h has only 5 of its 8 rows"},
        {"code given twice", replace_line(good, a + 10, "41"),
         "font.txt:" + std::to_string(a + 10) + ": glyph 41h is given twice (first at line " + std::to_string(a) + ")"},
        {"header names another character", replace_line(good, a, "41 B"),
         "font.txt:" + std::to_string(a) + ": glyph 41h is headed 'B' but shows 'A'"},
        {"not a header", replace_line(good, a, "A 41"),
         "font.txt:" + std::to_string(a) + ": expected a glyph header like '41 A', found 'A 41'"},
        {"ninth row", replace_line(good, a + 9, "........"),
         "font.txt:" + std::to_string(a + 9) + ": a row outside a glyph (more than 8 rows, or no header above?)"},
        {"text ends inside a glyph", good.substr(0, good.size() - 10),
         "font.txt:" + std::to_string(header_line(0xFF) + 7) + ": glyph FFh has only 7 of its 8 rows"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(virtual_pc::parse_font_text(c.text, "font.txt").error, c.error) << c.name;
    }
}

TEST(FontText, ListsTheMissingGlyphs)
{
    const std::string good = whole_font();
    // Cut before the header of FDh: FDh, FEh and FFh are missing.
    const std::string cut = good.substr(0, good.find("\nFD\n") + 1);
    // Three codes are listed in full; with all 256 missing, the list stops after eight.
    EXPECT_EQ(virtual_pc::parse_font_text(cut, "font.txt").error, "font.txt: no glyph for FDh, FEh, FFh (3 missing)");
    EXPECT_EQ(virtual_pc::parse_font_text("", "font.txt").error,
              "font.txt: no glyph for 00h, 01h, 02h, 03h, 04h, 05h, 06h, 07h, ... (256 missing)");
}

}  // namespace
