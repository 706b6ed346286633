/*
 * Renders half of the screen as one piece: a cursor move to the half's first cell, then its kitty
 * image.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/kitty_encoder.h"

#include "platform/virtual_pc/frontends/terminal/encoders/kitty_image.h"
#include "platform/virtual_pc/frontends/terminal/encoders/tmux_passthrough.h"

namespace virtual_pc {

rendered_part kitty_encoder::encode(int part, const screen_view& screen, const rgba_screen&)
{
    part_cells cells = cells_of_part(layout_, part);
    rendered_part out;
    append_cursor_move(out.bytes, cells.top, cells.left);
    // The image's commands bypass tmux, whose cursor the move above sets, so the outer terminal
    // needs its own.
    if (choice_.passthrough) out.outer_move = outer_cursor_move(choice_, cells.top, cells.left);
    append_kitty_image(out.bytes, screen, part * part_screen_width, (part + 1) * part_screen_width, cells.columns,
                       cells.rows);
    out.end_piece();
    return out;
}

}  // namespace virtual_pc
