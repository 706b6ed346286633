/*
 * Encodes half of the screen as a single sixel image through libchafa, or as rows of black blanks
 * when all its pixels are black. The constructor sets up one canvas for each half from a shared
 * configuration, and the destructor releases them, so successive pictures reuse them. encode()
 * tests the half first, then draws its pixels into its canvas, prints that as sixels and places
 * the result with a cursor move.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/chafa_sixel_encoder.h"

#include <chafa.h>

#include "platform/virtual_pc/frontends/terminal/encoders/tmux_passthrough.h"

namespace virtual_pc {

namespace {

// Alpha is ignored, and the first pixel with any colour ends the scan, so only a black half is
// read in full.
bool all_black(int part, const rgba_screen& pixels)
{
    for (int y = 0; y < screen_height; ++y) {
        // Rows are as wide as the whole screen: with 320 pixels a row, row 2 of part 1 starts at
        // byte (2 * 320 + 160) * 4 = 3200.
        const std::uint8_t* p = pixels.data() + (y * screen_width + part * part_screen_width) * 4;
        for (int x = 0; x < part_screen_width; ++x, p += 4)
            if (p[0] | p[1] | p[2]) return false;
    }
    return true;
}

}  // namespace

chafa_sixel_encoder::chafa_sixel_encoder(const terminal_layout& layout, const terminal_choice& choice,
                                         term_info_handle sequences)
    : layout_(layout), choice_(choice), sequences_(std::move(sequences))
{
    chafa_set_n_threads(1);  // one thread: the display's writer
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
    // 8 registers or fewer select the 8-colour mode, any larger number the 16-colour one.
    chafa_canvas_config_set_canvas_mode(
        config, choice.sixel_registers <= 8 ? CHAFA_CANVAS_MODE_INDEXED_8 : CHAFA_CANVAS_MODE_INDEXED_16);
    // Measured in cells, and for one half; the layout's even width divides without losing a
    // column.
    chafa_canvas_config_set_geometry(config, layout_.cells.width / picture_parts, layout_.cells.height);
    chafa_canvas_config_set_cell_geometry(config, layout_.cell_width, layout_.cell_height);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_ALL);
    chafa_canvas_config_set_work_factor(config, 0.2f);
    for (ChafaCanvas*& canvas : canvas_) canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
}

chafa_sixel_encoder::~chafa_sixel_encoder()
{
    for (ChafaCanvas* canvas : canvas_)
        if (canvas) chafa_canvas_unref(canvas);
}

rendered_part chafa_sixel_encoder::encode(int part, const screen_view&, const rgba_screen& pixels)
{
    part_cells cells = cells_of_part(layout_, part);
    rendered_part out;
    if (all_black(part, pixels)) {
        // The screen just after the switch to mode 13h: black cells, without
        // asking libchafa, so the first screen is up at once (blanks also
        // cover a picture drawn there before).
        const char* black =
            choice_.colours == terminal_colours::truecolor ? "\x1b[0m\x1b[48;2;0;0;0m" : "\x1b[0m\x1b[40m";
        std::string blanks(static_cast<std::size_t>(cells.columns), ' ');
        for (int row = 0; row < cells.rows; ++row) {
            append_cursor_move(out.bytes, cells.top + row, cells.left);
            out.bytes += black;
            out.bytes += blanks;
            // The reset comes before the piece ends, so the black background does not carry over
            // into whatever is sent next.
            out.bytes += "\x1b[0m";
            out.end_piece();
        }
        return out;
    }

    ChafaCanvas* canvas = canvas_[part];
    // The half is read in place: the start is moved 640 bytes along for part 1, while the stride
    // stays that of a whole screen row, 1280 bytes.
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data() + part * part_screen_width * 4,
                                 part_screen_width, screen_height, screen_width * 4);
    GString* printed = chafa_canvas_print(canvas, sequences_.get());
    // A view into libchafa's string, not a copy, so printed is freed only after the image has been
    // appended.
    std::string_view image(printed->str, printed->len);
    out.bytes.reserve(image.size() + 64);
    append_cursor_move(out.bytes, cells.top, cells.left);
    append_placed_image(out.bytes, choice_, cells.top, cells.left, image);
    out.end_piece();
    g_string_free(printed, TRUE);
    return out;
}

}  // namespace virtual_pc
