#include "platform/virtual_pc/frontends/terminal/encoders/sixel_encoder.h"

#include <algorithm>

#include "platform/virtual_pc/frontends/terminal/encoders/sixel_image.h"
#include "platform/virtual_pc/frontends/terminal/encoders/sixel_rows.h"
#include "platform/virtual_pc/frontends/terminal/encoders/tmux_passthrough.h"

namespace virtual_pc {

sixel_encoder::sixel_encoder(const terminal_layout& layout, const terminal_choice& choice)
    : layout_(layout), choice_(choice), band_rows_(std::max(1, (layout.cells.height + sixel_bands - 1) / sixel_bands))
{
    std::vector<int> image_tops;
    for (int row = 0; row < layout.cells.height; row += band_rows_) image_tops.push_back(row * layout.cell_height);
    screen_rows_ = banded_screen_rows(layout.cells.height * layout.cell_height, image_tops);
}

rendered_part sixel_encoder::encode(int part, const screen_view& screen, const rgba_screen&)
{
    part_cells cells = cells_of_part(layout_, part);
    int picture_width = layout_.cells.width * layout_.cell_width;
    int half = cells.columns * layout_.cell_width;
    const int band_rows = band_rows_;
    rendered_part out;
    // About what the last half took: the bytes are then not moved as they grow.
    out.bytes.reserve(last_size_ + last_size_ / 8);
    for (int row = 0; row < cells.rows; row += band_rows) {
        int rows = std::min(band_rows, cells.rows - row);
        append_cursor_move(out.bytes, cells.top + row, cells.left);
        pixel_rect band{part * half, row * layout_.cell_height, (part + 1) * half, (row + rows) * layout_.cell_height};
        if (!choice_.passthrough) {
            append_sixel_image(out.bytes, screen, picture_width, screen_rows_, band);
        } else {
            image_.clear();
            append_sixel_image(image_, screen, picture_width, screen_rows_, band);
            append_placed_image(out.bytes, choice_, cells.top + row, cells.left, image_);
        }
        out.end_piece();
    }
    last_size_ = out.bytes.size();
    return out;
}

}  // namespace virtual_pc
