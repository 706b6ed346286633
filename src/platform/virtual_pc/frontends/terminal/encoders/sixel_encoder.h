// Sixels of our own, for terminals with a colour register for each of the
// 256 DAC entries (the sixel format as DEC's VT330/VT340 Programmer
// Reference Manual describes it; the image itself in sixel_image.h). Each
// half goes out as bands of cell rows, each an image of its own, so that a
// step that changes only the panel leaves the captions' bands. A half
// that replaces another drawn in the same colours sends, of each band,
// only the rectangle of cells whose pixels changed.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/encoders/picture_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/sixel_image.h"
#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

namespace virtual_pc {

// Bands a sixel half is sent as.
inline constexpr int sixel_bands = 8;

class sixel_encoder final : public picture_encoder {
public:
    sixel_encoder(const terminal_layout& layout, const terminal_choice& choice);
    rendered_part encode(int part, const screen_view& screen, const rgba_screen& pixels) override;
    rendered_part record(int part, const screen_view& screen) override;
    bool append_changes(int part, const rendered_part& shown, const rendered_part& next, std::string& out) override;

private:
    // Appends the image of `area` (in image pixels) placed at the cell
    // `row`, `column` of the terminal.
    void append_image(std::string& out, const screen_view& screen, int row, int column, const pixel_rect& area);

    terminal_layout layout_;
    terminal_choice choice_;
    int band_rows_;                 // cell rows of a band
    std::vector<int> screen_rows_;  // the screen row of each image row
    std::string image_;             // one band, before it is wrapped for tmux
    std::size_t last_size_ = 0;
    std::array<std::uint8_t, video_memory_bytes> changed_screen_{};  // a kept half's pixels back in their place
    std::vector<std::uint8_t> changed_cells_;                        // of a half, row by row
};

}  // namespace virtual_pc
