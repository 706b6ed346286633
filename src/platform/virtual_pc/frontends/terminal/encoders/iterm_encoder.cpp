#include "platform/virtual_pc/frontends/terminal/encoders/iterm_encoder.h"

#include "platform/virtual_pc/frontends/terminal/encoders/iterm_image.h"
#include "platform/virtual_pc/frontends/terminal/encoders/tmux_passthrough.h"

namespace virtual_pc {

rendered_part iterm_encoder::encode(int part, const screen_view& screen, const rgba_screen&)
{
    part_cells cells = cells_of_part(layout_, part);
    rendered_part out;
    append_cursor_move(out.bytes, cells.top, cells.left);
    std::string image;
    // At the size it is shown at (the layout's cells are kept small for
    // this output), so the image itself has the half's shape.
    append_iterm_image(image,
                       screen_columns_gif(screen, part * part_screen_width, (part + 1) * part_screen_width,
                                          cells.columns * layout_.cell_width, cells.rows * layout_.cell_height),
                       cells.columns, cells.rows);
    append_placed_image(out.bytes, choice_, cells.top, cells.left, image);
    out.end_piece();
    return out;
}

}  // namespace virtual_pc
