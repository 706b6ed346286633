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
    append_iterm_image(image, screen_columns_gif(screen, part * part_screen_width, (part + 1) * part_screen_width),
                       cells.columns, cells.rows);
    append_placed_image(out.bytes, choice_, cells.top, cells.left, image);
    out.end_piece();
    return out;
}

}  // namespace virtual_pc
