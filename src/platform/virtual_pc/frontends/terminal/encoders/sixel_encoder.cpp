/*
 * Draws one half of the screen as a stack of sixel images, one for each band of cell rows, and can
 * redraw a half by sending only the changed rectangles of its bands. The constructor fixes the
 * band height and the map from image rows to screen rows, and full and partial drawing both use
 * them, so a redrawn piece samples the same screen rows as the picture it lands on. `encode`
 * stores a copy of the half's pixels and colours with its bytes, and `append_changes` compares two
 * such copies. The buffers are members reused from call to call.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/sixel_encoder.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "platform/virtual_pc/frontends/terminal/encoders/sixel_rows.h"
#include "platform/virtual_pc/frontends/terminal/encoders/tmux_passthrough.h"

namespace virtual_pc {

// The division rounds up, so there are never more than `sixel_bands` bands but there may be fewer:
// 9 cell rows give (9 + 7) / 8 = 2 rows a band, hence five bands.
sixel_encoder::sixel_encoder(const terminal_layout& layout, const terminal_choice& choice)
    : layout_(layout), choice_(choice), band_rows_(std::max(1, (layout.cells.height + sixel_bands - 1) / sixel_bands))
{
    // These tops step as the loop in `encode` does; if the two differed, the chosen screen rows
    // would no longer line up with the sixel rows of the images sent.
    std::vector<int> image_tops;
    for (int row = 0; row < layout.cells.height; row += band_rows_) image_tops.push_back(row * layout.cell_height);
    screen_rows_ = banded_screen_rows(layout.cells.height * layout.cell_height, image_tops);
}

// `row` and `column` are terminal cells, while `area` is in pixels of the whole picture, so the
// caller has to make both name the same spot.
void sixel_encoder::append_image(std::string& out, const screen_view& screen, int row, int column,
                                 const pixel_rect& area)
{
    int picture_width = layout_.cells.width * layout_.cell_width;
    append_cursor_move(out, row, column);
    if (!choice_.passthrough) {
        append_sixel_image(out, screen, picture_width, screen_rows_, area);
    } else {
        // The wrapping takes a finished image, so the band is built apart from `out` first.
        image_.clear();
        append_sixel_image(image_, screen, picture_width, screen_rows_, area);
        append_placed_image(out, choice_, row, column, image_);
    }
}

rendered_part sixel_encoder::encode(int part, const screen_view& screen, const rgba_screen&)
{
    part_cells cells = cells_of_part(layout_, part);
    int half = cells.columns * layout_.cell_width;
    rendered_part out;
    // About what the last half took: the bytes are then not moved as they grow.
    out.bytes.reserve(last_size_ + last_size_ / 8);
    for (int row = 0; row < cells.rows; row += band_rows_) {
        // The last band may be shorter: 50 cell rows in bands of 7 leave one row for the eighth.
        int rows = std::min(band_rows_, cells.rows - row);
        pixel_rect band{part * half, row * layout_.cell_height, (part + 1) * half, (row + rows) * layout_.cell_height};
        append_image(out.bytes, screen, cells.top + row, cells.left, band);
        out.end_piece();
    }
    last_size_ = out.bytes.size();
    out.screen_pixels = record(part, screen).screen_pixels;  // for the changes to the next
    return out;
}

// Packs the half's pixels row by row without the other half between them, then the DAC bytes.
// `append_changes` depends on this layout and on the exact size.
rendered_part sixel_encoder::record(int part, const screen_view& screen)
{
    rendered_part out;
    out.screen_pixels.resize(static_cast<std::size_t>(part_screen_width * screen_height) + dac_bytes);
    for (int y = 0; y < screen_height; ++y)
        std::memcpy(&out.screen_pixels[static_cast<std::size_t>(y * part_screen_width)],
                    &screen.video_memory[static_cast<std::size_t>(y * screen_width + part * part_screen_width)],
                    part_screen_width);
    std::memcpy(&out.screen_pixels[static_cast<std::size_t>(part_screen_width * screen_height)], screen.dac.data(),
                dac_bytes);
    return out;
}

// Returns false, with `out` untouched, when the two copies can't be compared cell by cell. True
// means `out` holds all that is needed, which is nothing if no cell changed.
bool sixel_encoder::append_changes(int part, const rendered_part& shown, const rendered_part& next, std::string& out)
{
    const std::size_t pixels = static_cast<std::size_t>(part_screen_width * screen_height);
    // A part whose pixels were never recorded is turned away here, before the reads below that
    // assume the full size.
    if (shown.screen_pixels.size() != pixels + dac_bytes || next.screen_pixels.size() != pixels + dac_bytes)
        return false;
    // Another colour changes cells that kept their pixels: all again.
    if (!std::equal(shown.screen_pixels.begin() + pixels, shown.screen_pixels.end(),
                    next.screen_pixels.begin() + pixels))
        return false;

    // The cells whose screen pixels changed: a cell shows the screen
    // columns of its image columns' nearest, and the screen rows its image
    // rows are given.
    part_cells cells = cells_of_part(layout_, part);
    int picture_width = layout_.cells.width * layout_.cell_width;
    int half = cells.columns * layout_.cell_width;
    changed_cells_.assign(static_cast<std::size_t>(cells.rows * cells.columns), 0);
    for (int row = 0; row < cells.rows; ++row) {
        // Screen rows never decrease down the picture, so the cell's first and last image rows
        // bound all the screen rows it shows.
        int y0 = screen_rows_[static_cast<std::size_t>(row * layout_.cell_height)];
        int y1 = screen_rows_[static_cast<std::size_t>((row + 1) * layout_.cell_height - 1)];
        for (int column = 0; column < cells.columns; ++column) {
            // Scales as `append_sixel_image` does, then counts from the half's own left edge. In a
            // picture twice as wide as the screen, image column 10 of part 0 gives 5.
            auto screen_x = [&](int x) {
                return std::min((part * half + x) * screen_width / picture_width, screen_width - 1) -
                       part * part_screen_width;
            };
            int x0 = screen_x(column * layout_.cell_width), x1 = screen_x((column + 1) * layout_.cell_width - 1);
            bool changed = false;
            for (int y = y0; y <= y1 && !changed; ++y) {
                std::size_t at = static_cast<std::size_t>(y * part_screen_width + x0);
                changed = std::memcmp(&shown.screen_pixels[at], &next.screen_pixels[at],
                                      static_cast<std::size_t>(x1 - x0 + 1)) != 0;
            }
            changed_cells_[static_cast<std::size_t>(row * cells.columns + column)] = changed;
        }
    }

    // The next half's pixels in their place on a screen, to draw from.
    for (int y = 0; y < screen_height; ++y)
        std::memcpy(&changed_screen_[static_cast<std::size_t>(y * screen_width + part * part_screen_width)],
                    &next.screen_pixels[static_cast<std::size_t>(y * part_screen_width)], part_screen_width);
    // Only this part's columns were just refreshed. The rest of `changed_screen_` keeps what
    // earlier calls left, and the areas below are cut from this part's cells.
    screen_view screen{changed_screen_,
                       std::span<const std::uint8_t, dac_bytes>(next.screen_pixels.data() + pixels, dac_bytes), 0};

    // Of each band, the rectangle of its changed cells. The rectangle
    // starts at a band's row a whole number of sixel rows (six pixels)
    // below the band's top, so that its sixel rows fall where the band's
    // do, which the screen rows were chosen for.
    const int step = 6 / std::gcd(layout_.cell_height, 6);
    for (int top = 0; top < cells.rows; top += band_rows_) {
        int bottom = std::min(top + band_rows_, cells.rows);
        // A negative `first_row` marks a band without changes, for which nothing is sent.
        int first_row = -1, last_row = -1, first_column = cells.columns, last_column = -1;
        for (int row = top; row < bottom; ++row)
            for (int column = 0; column < cells.columns; ++column) {
                if (!changed_cells_[static_cast<std::size_t>(row * cells.columns + column)]) continue;
                if (first_row < 0) first_row = row;
                last_row = row;
                first_column = std::min(first_column, column);
                last_column = std::max(last_column, column);
            }
        if (first_row < 0) continue;
        // With cells 20 pixels tall, `step` is 6 / 2 = 3 rows, or 60 pixels, so a first change
        // four rows below the top starts the rectangle at row three.
        first_row = top + (first_row - top) / step * step;
        // The last row and column are inclusive, hence the + 1. The bottom needs no rounding, as
        // `append_sixel_image` leaves the missing rows of a last sixel row undrawn.
        pixel_rect area{part * half + first_column * layout_.cell_width, first_row * layout_.cell_height,
                        part * half + (last_column + 1) * layout_.cell_width, (last_row + 1) * layout_.cell_height};
        append_image(out, screen, cells.top + first_row, cells.left + first_column, area);
    }
    return true;
}

}  // namespace virtual_pc
