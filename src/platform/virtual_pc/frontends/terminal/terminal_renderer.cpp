#include "platform/virtual_pc/frontends/terminal/terminal_renderer.h"

#include <chafa.h>

#include <algorithm>

#include "platform/virtual_pc/frontends/terminal/encoders/block_symbols.h"
#include "platform/virtual_pc/frontends/terminal/encoders/iterm_image.h"
#include "platform/virtual_pc/frontends/terminal/encoders/kitty_image.h"
#include "platform/virtual_pc/frontends/terminal/encoders/sixel_image.h"

namespace virtual_pc {

namespace {

// A usual terminal cell when the terminal does not report pixel sizes.
constexpr int default_cell_width = 10, default_cell_height = 20;
constexpr int scaled_image_max_width = 320, scaled_image_max_height = 240;

ChafaCanvasMode canvas_mode_for(terminal_colours colours)
{
    switch (colours) {
    case terminal_colours::truecolor: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case terminal_colours::indexed_256: return CHAFA_CANVAS_MODE_INDEXED_240;
    case terminal_colours::indexed_16: return CHAFA_CANVAS_MODE_INDEXED_16;
    }
    return CHAFA_CANVAS_MODE_INDEXED_16;
}

ChafaPixelMode pixel_mode_for(terminal_pixels pixels)
{
    switch (pixels) {
    case terminal_pixels::symbols: return CHAFA_PIXEL_MODE_SYMBOLS;
    case terminal_pixels::sixels: return CHAFA_PIXEL_MODE_SIXELS;
    case terminal_pixels::kitty: return CHAFA_PIXEL_MODE_KITTY;
    case terminal_pixels::iterm: return CHAFA_PIXEL_MODE_ITERM2;
    }
    return CHAFA_PIXEL_MODE_SYMBOLS;
}

}  // namespace

// Inside a DCS of tmux's own, every ESC doubled.
std::string passed_through(std::string_view sequence)
{
    std::string out = "\x1bPtmux;";
    for (char c : sequence) {
        if (c == '\x1b') out += '\x1b';
        out += c;
    }
    out += "\x1b\\";
    return out;
}

terminal_layout layout_for(terminal_pixels pixels, const terminal_size& size)
{
    int columns = std::max(size.columns, 1);
    int rows = std::max(size.rows, 1);
    int cell_w = size.pixel_width > 0 ? std::max(size.pixel_width / columns, 1) : default_cell_width;
    int cell_h = size.pixel_height > 0 ? std::max(size.pixel_height / rows, 1) : default_cell_height;
    int usable_rows = pixels == terminal_pixels::symbols ? rows : std::max(rows - 1, 1);

    terminal_layout out{fit_4_3(columns, usable_rows, cell_w, cell_h), cell_w, cell_h};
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

terminal_renderer::terminal_renderer(terminal_choice choice, const terminal_size& size, term_info_handle sequences)
    : choice_(choice), layout_(layout_for(choice.pixels, size)), info_(std::move(sequences))
{
    chafa_set_n_threads(1);  // one thread: the presenter's own
    own_sixels_ = choice.pixels == terminal_pixels::sixels && choice.sixel_registers >= 256;
    if (own_sixels_) return;  // no canvas needed
    if (choice.pixels == terminal_pixels::symbols) {
        blocks_ = std::make_unique<block_symbols>(layout_.cells.width, layout_.cells.height, choice.colours);
        return;
    }
    own_iterm_ = choice.pixels == terminal_pixels::iterm;
    own_kitty_ = choice.pixels == terminal_pixels::kitty;
    if (own_iterm_ || own_kitty_) return;

    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_pixel_mode(config, pixel_mode_for(choice.pixels));
    ChafaCanvasMode canvas_mode = canvas_mode_for(choice.colours);
    if (choice.pixels == terminal_pixels::sixels)  // a terminal with few registers: chafa picks them
        canvas_mode = choice.sixel_registers <= 8 ? CHAFA_CANVAS_MODE_INDEXED_8 : CHAFA_CANVAS_MODE_INDEXED_16;
    chafa_canvas_config_set_canvas_mode(config, canvas_mode);
    chafa_canvas_config_set_geometry(config, layout_.cells.width / picture_parts, layout_.cells.height);
    chafa_canvas_config_set_cell_geometry(config, layout_.cell_width, layout_.cell_height);
    chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
    chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
    chafa_canvas_config_set_optimizations(config, CHAFA_OPTIMIZATION_ALL);
    chafa_canvas_config_set_work_factor(config, 0.2f);
    for (ChafaCanvas*& canvas : canvas_) canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
}

terminal_renderer::~terminal_renderer()
{
    for (ChafaCanvas* canvas : canvas_)
        if (canvas) chafa_canvas_unref(canvas);
}

namespace {

bool all_black(int part, const rgba_screen& pixels)
{
    for (int y = 0; y < screen_height; ++y) {
        const std::uint8_t* p = pixels.data() + (y * screen_width + part * part_screen_width) * 4;
        for (int x = 0; x < part_screen_width; ++x, p += 4)
            if (p[0] | p[1] | p[2]) return false;
    }
    return true;
}

}  // namespace

rendered_part terminal_renderer::render(int part, const screen_view& screen, const rgba_screen& pixels)
{
    int left = layout_.cells.left + part * (layout_.cells.width / picture_parts);
    rendered_part out;
    auto move_to = [&out](int row, int column) {
        out.bytes += "\x1b[";
        out.bytes += std::to_string(row + 1);
        out.bytes += ';';
        out.bytes += std::to_string(column + 1);
        out.bytes += 'H';
    };
    // Inside tmux's wrapping, the outer terminal's own cursor is moved too:
    // what passes through is drawn where that cursor is.
    auto outer_move = [this](int row, int column) {
        return "\x1b[" + std::to_string(row + 1 + choice_.outer_top) + ";" +
               std::to_string(column + 1 + choice_.outer_left) + "H";
    };
    auto end_piece = [&out] {
        out.bytes += "\x1b[0m";
        out.piece_ends.push_back(out.bytes.size());
    };
    if (own_sixels_) {
        // Bands of cell rows, each its own image, so that a band that did
        // not change is not sent again.
        int picture_width = layout_.cells.width * layout_.cell_width;
        int picture_height = layout_.cells.height * layout_.cell_height;
        int half = layout_.cells.width / picture_parts * layout_.cell_width;
        int band_rows = std::max(1, (layout_.cells.height + sixel_bands - 1) / sixel_bands);
        std::string image;
        for (int row = 0; row < layout_.cells.height; row += band_rows) {
            int rows = std::min(band_rows, layout_.cells.height - row);
            move_to(layout_.cells.top + row, left);
            image.clear();
            append_sixel_image(image, screen, picture_width, picture_height,
                               {part * half, row * layout_.cell_height, (part + 1) * half, (row + rows) * layout_.cell_height});
            out.bytes += choice_.passthrough ? passed_through(outer_move(layout_.cells.top + row, left) + image) : image;
            out.piece_ends.push_back(out.bytes.size());
        }
        return out;
    }
    if (own_kitty_) {
        // The half's own 160 x 200 pixels, stretched by the terminal (kitty's
        // images are taken apart and wrapped by the display).
        move_to(layout_.cells.top, left);
        if (choice_.passthrough) out.outer_move = outer_move(layout_.cells.top, left);
        append_kitty_image(out.bytes, screen, part * part_screen_width, (part + 1) * part_screen_width,
                           layout_.cells.width / picture_parts, layout_.cells.height);
        out.piece_ends.push_back(out.bytes.size());
        return out;
    }
    if (own_iterm_) {
        // The half's own 160 x 200 pixels; the terminal stretches them over
        // the half's cells, at 4:3.
        move_to(layout_.cells.top, left);
        std::string image;
        append_iterm_image(image, screen_columns_gif(screen, part * part_screen_width, (part + 1) * part_screen_width),
                           layout_.cells.width / picture_parts, layout_.cells.height);
        out.bytes += choice_.passthrough ? passed_through(outer_move(layout_.cells.top, left) + image) : image;
        out.piece_ends.push_back(out.bytes.size());
        return out;
    }
    if (blocks_) {
        // Each row at its own place (raw mode has no newline translation, and
        // a newline on the last row would scroll), starting and ending with
        // colours reset, so that any row can be sent alone.
        int columns = layout_.cells.width / picture_parts;
        for (int row = 0; row < layout_.cells.height; ++row) {
            move_to(layout_.cells.top + row, left);
            out.bytes += "\x1b[0m";
            blocks_->append_row(out.bytes, screen, row, part * columns, (part + 1) * columns);
            end_piece();
        }
        return out;
    }
    if (all_black(part, pixels)) {
        // The screen just after the switch to mode 13h: black cells, without
        // asking chafa, so the first screen is up at once (in every mode:
        // blanks also cover a pixel image drawn there before).
        const char* black = choice_.colours == terminal_colours::truecolor ? "\x1b[0m\x1b[48;2;0;0;0m" : "\x1b[0m\x1b[40m";
        std::string blanks(static_cast<std::size_t>(layout_.cells.width / picture_parts), ' ');
        for (int row = 0; row < layout_.cells.height; ++row) {
            move_to(layout_.cells.top + row, left);
            out.bytes += black;
            out.bytes += blanks;
            end_piece();
        }
        return out;
    }

    ChafaCanvas* canvas = canvas_[part];
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, pixels.data() + part * part_screen_width * 4,
                                 part_screen_width, screen_height, screen_width * 4);
    GString* printed = chafa_canvas_print(canvas, info_.get());
    std::string_view text(printed->str, printed->len);
    out.bytes.reserve(text.size() + 24 * static_cast<std::size_t>(layout_.cells.height));
    if (choice_.pixels == terminal_pixels::symbols) {
        // Each row at its own place (raw mode has no newline translation, and
        // a newline on the last row would scroll), starting and ending with
        // colours reset, so that any row can be sent alone.
        int row = 0;
        std::size_t start = 0;
        while (start <= text.size() && row < layout_.cells.height) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            move_to(layout_.cells.top + row, left);
            out.bytes += "\x1b[0m";
            out.bytes.append(text.substr(start, end - start));
            end_piece();
            ++row;
            start = end + 1;
        }
    } else {
        move_to(layout_.cells.top, left);
        // kitty's images are taken apart and wrapped by the display.
        if (choice_.passthrough && choice_.pixels != terminal_pixels::kitty)
            out.bytes += passed_through(outer_move(layout_.cells.top, left) + std::string(text));
        else out.bytes.append(text);
        out.piece_ends.push_back(out.bytes.size());
    }
    g_string_free(printed, TRUE);
    return out;
}

}  // namespace virtual_pc
