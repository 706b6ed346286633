#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"

#include <charconv>

namespace virtual_pc {

part_cells cells_of_part(const terminal_layout& layout, int part)
{
    int columns = layout.cells.width / picture_parts;
    return {layout.cells.top, layout.cells.left + part * columns, columns, layout.cells.height};
}

void append_cursor_move(std::string& out, int row, int column)
{
    // Made in a buffer and appended at once: the blocks output moves the
    // cursor for every row and every run of changed cells.
    constexpr int digits = 11;  // of any int, with its sign
    char sequence[2 * digits + 4];
    char* p = sequence;
    *p++ = '\x1b', *p++ = '[';
    p = std::to_chars(p, p + digits, row + 1).ptr;
    *p++ = ';';
    p = std::to_chars(p, p + digits, column + 1).ptr;
    *p++ = 'H';
    out.append(sequence, static_cast<std::size_t>(p - sequence));
}

}  // namespace virtual_pc
