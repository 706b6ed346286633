// kitty images (the kitty graphics protocol; the image itself in
// kitty_image.h): each half the screen's own 160 x 200 pixels, stretched
// by the terminal over the half's cells. The image is sent bare: the
// display gives it its id, turns a repeat into a placement
// (kitty_placements) and wraps it for tmux.
#pragma once
#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"
#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

namespace virtual_pc {

class kitty_encoder final : public picture_encoder {
public:
    kitty_encoder(const terminal_layout& layout, const terminal_choice& choice) : layout_(layout), choice_(choice) {}
    rendered_part encode(int part, const screen_view& screen, const rgba_screen& pixels) override;

private:
    terminal_layout layout_;
    terminal_choice choice_;
};

}  // namespace virtual_pc
