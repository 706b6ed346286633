#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"

namespace virtual_pc {

part_cells cells_of_part(const terminal_layout& layout, int part)
{
    int columns = layout.cells.width / picture_parts;
    return {layout.cells.top, layout.cells.left + part * columns, columns, layout.cells.height};
}

void append_cursor_move(std::string& out, int row, int column)
{
    out += "\x1b[";
    out += std::to_string(row + 1);
    out += ';';
    out += std::to_string(column + 1);
    out += 'H';
}

}  // namespace virtual_pc
