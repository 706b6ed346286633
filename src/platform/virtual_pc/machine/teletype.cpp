// The BIOS teletype of mode 13h: 40 x 25 cells of 8 x 8 pixels over the
// 320 x 200 video memory, cell (row, column) at pixel (8 * column, 8 * row).
#include <algorithm>
#include <cstring>

#include "platform/virtual_pc/font/font_8x8.h"
#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/machine/teletype.h"
#include "platform/virtual_pc/services/bios_video.h"

namespace virtual_pc {
namespace {

constexpr int cell = text_cell;
constexpr int bytes_per_text_row = screen_width * cell;  // 2,560

text_characters drawn = [] {
    text_characters none;
    none.fill(no_character);
    return none;
}();

void draw_glyph(std::uint8_t c, int row, int column)
{
    std::uint8_t* screen = video_memory_span().data();
    for (int y = 0; y < cell; ++y) {
        std::uint8_t bits = font_8x8[c][y];
        std::uint8_t* pixel = screen + (row * cell + y) * screen_width + column * cell;
        for (int x = 0; x < cell; ++x) pixel[x] = (bits & (0x80 >> x)) ? teletype_colour : 0;
    }
    drawn[static_cast<std::size_t>(row * text_columns + column)] = c;
    mark_video_memory_changed();
}

// The whole screen moves up one text row; the bottom row comes in blank.
void scroll_up()
{
    std::uint8_t* screen = video_memory_span().data();
    std::memmove(screen, screen + bytes_per_text_row, bytes_per_text_row * (text_rows - 1));
    std::memset(screen + bytes_per_text_row * (text_rows - 1), 0, bytes_per_text_row);
    std::copy(drawn.begin() + text_columns, drawn.end(), drawn.begin());
    std::fill(drawn.end() - text_columns, drawn.end(), no_character);
    mark_video_memory_changed();
}

void line_feed(text_cursor& cursor)
{
    if (cursor.row + 1 >= text_rows) {
        scroll_up();
        cursor.row = text_rows - 1;
    } else {
        ++cursor.row;
    }
}

// A cursor placed outside the grid (a column of 255 from a negative value)
// is taken to the next row's start, and a row past the bottom to the
// bottom row, so nothing is drawn outside the screen.
void bring_onto_screen(text_cursor& cursor)
{
    if (cursor.row >= text_rows) cursor.row = text_rows - 1;
    if (cursor.column >= text_columns) {
        cursor.column = 0;
        line_feed(cursor);
    }
}

}  // namespace

const text_characters& teletype_characters() { return drawn; }
void teletype_forget_characters() { drawn.fill(no_character); }

void teletype_put(std::uint8_t c)
{
    text_cursor& cursor = page_cursor(0);
    switch (c) {
    case '\r':
        cursor.column = 0;
        return;
    case '\n':
        if (cursor.row >= text_rows) cursor.row = text_rows - 1;
        line_feed(cursor);
        return;
    case '\b':
        if (cursor.column >= text_columns) cursor.column = text_columns - 1;
        else if (cursor.column > 0) --cursor.column;
        return;
    case '\a':
        return;
    }
    bring_onto_screen(cursor);
    draw_glyph(c, cursor.row, cursor.column);
    if (++cursor.column >= text_columns) {
        cursor.column = 0;
        line_feed(cursor);
    }
}

}  // namespace virtual_pc
