#include "platform/virtual_pc/frontends/terminal/terminal_renderer.h"

#include <algorithm>

#include "platform/virtual_pc/frontends/terminal/encoders/block_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/chafa_sixel_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/iterm_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/kitty_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/sixel_encoder.h"

namespace virtual_pc {

namespace {

// A usual terminal cell when the terminal does not report pixel sizes.
constexpr int default_cell_width = 10, default_cell_height = 20;
constexpr int scaled_image_max_width = 320, scaled_image_max_height = 240;
// The largest picture drawn in pixels: a 4:3 picture the full height of
// today's largest screens fits in it.
constexpr int picture_max_width = 3200, picture_max_height = 2400;

}  // namespace

terminal_layout layout_for(terminal_pixels pixels, const terminal_size& size)
{
    int columns = std::max(size.columns, 1);
    int rows = std::max(size.rows, 1);
    int cell_w = size.pixel_width > 0 ? std::max(size.pixel_width / columns, 1) : default_cell_width;
    int cell_h = size.pixel_height > 0 ? std::max(size.pixel_height / rows, 1) : default_cell_height;
    int usable_rows = pixels == terminal_pixels::symbols ? rows : std::max(rows - 1, 1);

    // However big the terminal says it is, the picture takes no more than
    // it can use, centred where it would be: blocks a cell for each screen
    // pixel each way at most (a cell shows four), pixel images at most
    // picture_max_width x picture_max_height pixels.
    bool blocks = pixels == terminal_pixels::symbols;
    int area_columns = std::min(columns, blocks ? screen_width : (picture_max_width + cell_w - 1) / cell_w);
    int area_rows = std::min(usable_rows, blocks ? screen_height : (picture_max_height + cell_h - 1) / cell_h);
    terminal_layout out{fit_4_3(area_columns, area_rows, cell_w, cell_h), cell_w, cell_h};
    out.cells.left += (columns - area_columns) / 2;
    out.cells.top += (usable_rows - area_rows) / 2;
    if (out.cells.width % 2 != 0) {  // two equal halves
        if (out.cells.width > 1) --out.cells.width;
        else ++out.cells.width;
        out.cells.left = std::max(0, (columns - out.cells.width) / 2);
    }
    if (pixels == terminal_pixels::kitty || pixels == terminal_pixels::iterm) {
        // The image's pixels shrink with the cells; the terminal scales it
        // back to the cells' true size.
        auto at_least = [](int pixels, int cells) { return (pixels + cells - 1) / cells; };
        out.cell_width = std::max(1, std::min(cell_w, at_least(scaled_image_max_width, out.cells.width)));
        out.cell_height = std::max(1, std::min(cell_h, at_least(scaled_image_max_height, out.cells.height)));
    }
    return out;
}

std::unique_ptr<picture_encoder> make_picture_encoder(const terminal_choice& choice, const terminal_layout& layout,
                                                      term_info_handle sequences)
{
    switch (choice.pixels) {
    case terminal_pixels::sixels:
        if (choice.sixel_registers >= 256) return std::make_unique<sixel_encoder>(layout, choice);
        return std::make_unique<chafa_sixel_encoder>(layout, choice, std::move(sequences));
    case terminal_pixels::kitty: return std::make_unique<kitty_encoder>(layout, choice);
    case terminal_pixels::iterm: return std::make_unique<iterm_encoder>(layout, choice);
    case terminal_pixels::symbols: break;
    }
    return std::make_unique<block_encoder>(layout, choice.colours);
}

terminal_renderer::terminal_renderer(terminal_choice choice, const terminal_size& size, term_info_handle sequences)
    : choice_(choice),
      layout_(layout_for(choice.pixels, size)),
      encoder_(make_picture_encoder(choice_, layout_, std::move(sequences)))
{
}

}  // namespace virtual_pc
