// Drawing the 320 x 200 screen into the bytes a terminal shows, through
// libchafa: the canvas configuration for each output mode is made here, in
// one place, from the output choice and the terminal's size.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual_pc/machine/fit.h"
#include "platform/virtual_pc/machine/screen_pixels.h"
#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"
#include "platform/virtual_pc/frontends/terminal/terminal_detection.h"

typedef struct ChafaCanvas ChafaCanvas;

namespace virtual_pc {
class block_symbols;
}

namespace virtual_pc {

// The terminal's size as TIOCGWINSZ reports it; pixel sizes are 0 where
// the terminal does not say.
struct terminal_size {
    int columns = 80, rows = 24;
    int pixel_width = 0, pixel_height = 0;
    friend bool operator==(const terminal_size&, const terminal_size&) = default;
};

// Where the picture goes and how big it is. The width in cells is even:
// the picture is drawn as two halves (see terminal_renderer).
struct terminal_layout {
    rectangle cells;               // in character cells, centred
    int cell_width, cell_height;   // pixels of one cell as the image is made
};

// The picture's two halves, screen columns 0-159 and 160-319: the fast
// panel and the slow panel each lie in one of them, so a step of the
// animation changes the left half only, and every twelfth step the right.
inline constexpr int picture_parts = 2;
inline constexpr int part_screen_width = screen_width / picture_parts;

// Symbols may use every row. Pixel images keep off the last row: an image
// that reaches it makes the terminal scroll. kitty and iTerm2 scale the
// image to its cells themselves, so their images are kept to at most
// about 320 x 240 pixels (every screen column kept) to bound the bytes sent.
terminal_layout layout_for(terminal_pixels pixels, const terminal_size& size);

// Sixel halves are sent as this many bands of cell rows, each an image of
// its own: a step that changes only the panel leaves the captions' bands.
inline constexpr int sixel_bands = 8;

// A sequence wrapped for tmux to pass on to the terminal it runs in.
std::string passed_through(std::string_view sequence);

// One half of the picture as the bytes that draw it, in pieces that can be
// sent on their own, each placing itself: a row of cells each for symbols
// (each leaving the colours reset), a band of rows each for sixels, the
// whole image for kitty and iTerm2.
struct rendered_part {
    std::string bytes;
    std::vector<std::size_t> piece_ends;  // end offset of each piece in bytes
    // Passed through tmux: the cursor move in the outer terminal that puts
    // a kitty image (which the display wraps itself) in its place.
    std::string outer_move;
    std::size_t size() const { return bytes.size(); }
    std::string_view piece(std::size_t i) const
    {
        std::size_t start = i == 0 ? 0 : piece_ends[i - 1];
        return std::string_view(bytes).substr(start, piece_ends[i] - start);
    }
};

class terminal_renderer {
public:
    terminal_renderer(terminal_choice choice, const terminal_size& size, term_info_handle sequences);
    ~terminal_renderer();
    terminal_renderer(const terminal_renderer&) = delete;
    terminal_renderer& operator=(const terminal_renderer&) = delete;

    // The bytes that draw one half of the screen at its place: cursor
    // positioning and the picture, without synchronized-output brackets.
    // Sixels with a register for each DAC entry are made from video memory
    // itself; every other output from the true-colour pixels.
    rendered_part render(int part, const screen_view& screen, const rgba_screen& pixels);
    bool needs_rgba() const { return !own_sixels_ && !blocks_ && !own_iterm_ && !own_kitty_; }

    const terminal_layout& layout() const { return layout_; }
    terminal_choice choice() const { return choice_; }

private:
    terminal_choice choice_;
    terminal_layout layout_;
    term_info_handle info_;
    bool own_sixels_ = false, own_iterm_ = false, own_kitty_ = false;
    std::unique_ptr<block_symbols> blocks_;
    ChafaCanvas* canvas_[picture_parts] = {};
};

}  // namespace virtual_pc
