// Sixels for terminals with fewer than 256 colour registers: libchafa
// picks the few colours that serve the picture best, from the true-colour
// pixels (the sixel format as DEC's VT330/VT340 Programmer Reference
// Manual describes it). Each half is one image.
#pragma once
#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"
#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"
#include "platform/virtual_pc/frontends/terminal/terminal_detection.h"

typedef struct ChafaCanvas ChafaCanvas;

namespace virtual_pc {

class chafa_sixel_encoder final : public picture_encoder {
public:
    chafa_sixel_encoder(const terminal_layout& layout, const terminal_choice& choice, term_info_handle sequences);
    ~chafa_sixel_encoder() override;
    chafa_sixel_encoder(const chafa_sixel_encoder&) = delete;
    chafa_sixel_encoder& operator=(const chafa_sixel_encoder&) = delete;

    rendered_part encode(int part, const screen_view& screen, const rgba_screen& pixels) override;
    bool needs_rgba() const override { return true; }

private:
    terminal_layout layout_;
    terminal_choice choice_;
    term_info_handle sequences_;
    ChafaCanvas* canvas_[picture_parts] = {};
};

}  // namespace virtual_pc
