// Drawing the 320 x 200 screen into the bytes a terminal shows: the
// picture's place in the terminal, from the output choice and the
// terminal's size, and the encoder (encoders/) that draws each half for
// that output.
#pragma once
#include <memory>

#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"
#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"
#include "platform/virtual_pc/frontends/terminal/terminal_detection.h"

namespace virtual_pc {

// The terminal's size as TIOCGWINSZ reports it; pixel sizes are 0 where
// the terminal does not say.
struct terminal_size {
    int columns = 80, rows = 24;
    int pixel_width = 0, pixel_height = 0;
    friend bool operator==(const terminal_size&, const terminal_size&) = default;
};

// Blocks may use every row. Pixel images keep off the last row: an image
// that reaches it makes the terminal scroll. kitty and iTerm2 scale the
// image to its cells themselves, so their images are kept to at most
// about 320 x 240 pixels (every screen column kept) to bound the bytes sent.
terminal_layout layout_for(terminal_pixels pixels, const terminal_size& size);

// The encoder for an output: sixels of our own where the terminal has a
// register for each DAC entry, libchafa's for fewer; kitty and iTerm2
// images; blocks.
std::unique_ptr<picture_encoder> make_picture_encoder(const terminal_choice& choice, const terminal_layout& layout,
                                                      term_info_handle sequences);

class terminal_renderer {
public:
    terminal_renderer(terminal_choice choice, const terminal_size& size, term_info_handle sequences);

    // The bytes that draw one half of the screen at its place (see
    // picture_encoder::encode).
    rendered_part render(int part, const screen_view& screen, const rgba_screen& pixels)
    {
        return encoder_->encode(part, screen, pixels);
    }
    // See picture_encoder::record.
    rendered_part record(int part, const screen_view& screen) { return encoder_->record(part, screen); }
    // Whether render() needs the screen in true colour.
    bool needs_rgba() const { return encoder_->needs_rgba(); }
    // See picture_encoder::text_fingerprint.
    std::uint64_t text_fingerprint(const screen_view& screen) const { return encoder_->text_fingerprint(screen); }
    // See picture_encoder::append_changes.
    bool append_changes(int part, const rendered_part& shown, const rendered_part& next, std::string& out)
    {
        return encoder_->append_changes(part, shown, next, out);
    }

    const terminal_layout& layout() const { return layout_; }
    terminal_choice choice() const { return choice_; }

private:
    terminal_choice choice_;
    terminal_layout layout_;
    std::unique_ptr<picture_encoder> encoder_;
};

}  // namespace virtual_pc
