#include "platform/virtual_pc/frontends/terminal/encoders/block_encoder.h"

namespace virtual_pc {

rendered_part block_encoder::encode(int part, const screen_view& screen, const rgba_screen&)
{
    // Each row at its own place (raw mode has no newline translation, and a
    // newline on the last row would scroll), starting and ending with
    // colours reset, so that any row can be sent alone.
    part_cells cells = cells_of_part(layout_, part);
    int first_column = part * cells.columns;
    rendered_part out;
    for (int row = 0; row < cells.rows; ++row) {
        append_cursor_move(out.bytes, cells.top + row, cells.left);
        out.bytes += "\x1b[0m";
        blocks_.append_row(out.bytes, screen, row, first_column, first_column + cells.columns);
        out.bytes += "\x1b[0m";
        out.end_piece();
    }
    return out;
}

}  // namespace virtual_pc
