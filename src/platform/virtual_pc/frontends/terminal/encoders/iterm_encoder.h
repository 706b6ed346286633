// iTerm2 inline images (iTerm2's "Inline Images Protocol", OSC 1337
// File=; the image itself in iterm_image.h): each half a GIF of the
// screen's own pixels at the shape the half is shown in (4:3 for the
// whole), which the terminal stretches over the half's cells.
#pragma once
#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"
#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

namespace virtual_pc {

class iterm_encoder final : public picture_encoder {
public:
    iterm_encoder(const terminal_layout& layout, const terminal_choice& choice) : layout_(layout), choice_(choice) {}
    rendered_part encode(int part, const screen_view& screen, const rgba_screen& pixels) override;

private:
    terminal_layout layout_;
    terminal_choice choice_;
};

}  // namespace virtual_pc
