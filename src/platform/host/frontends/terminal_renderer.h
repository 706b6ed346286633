// Drawing the 320 x 200 screen into the bytes a terminal shows, through
// libchafa: the canvas configuration for each output mode is made here, in
// one place, from the output choice and the terminal's size.
#pragma once
#include <string>

#include "platform/host/frontends/fit.h"
#include "platform/host/frontends/screen_pixels.h"
#include "platform/host/frontends/terminal_choice.h"

typedef struct ChafaCanvas ChafaCanvas;
typedef struct ChafaTermInfo ChafaTermInfo;

namespace vpc {

// The terminal's size as TIOCGWINSZ reports it; pixel sizes are 0 where
// the terminal does not say.
struct terminal_size {
    int columns = 80, rows = 24;
    int pixel_width = 0, pixel_height = 0;
    friend bool operator==(const terminal_size&, const terminal_size&) = default;
};

// Where the picture goes and how big it is.
struct terminal_layout {
    placement cells;               // in character cells, centred
    int cell_width, cell_height;   // pixels of one cell as the image is made
};

// Symbols may use every row. Pixel images keep off the last row: an image
// that reaches it makes the terminal scroll. kitty and iTerm2 scale the
// image to its cells themselves, so their images are kept to at most
// 640 x 480 pixels to bound the bytes sent.
terminal_layout layout_for(terminal_pixels pixels, const terminal_size& size);

class terminal_renderer {
public:
    terminal_renderer(terminal_choice choice, const terminal_size& size);
    ~terminal_renderer();
    terminal_renderer(const terminal_renderer&) = delete;
    terminal_renderer& operator=(const terminal_renderer&) = delete;

    // The bytes that draw the screen at its place: cursor positioning and
    // the picture, without synchronized-output brackets.
    std::string render(const rgba_screen& pixels);

    const terminal_layout& layout() const { return layout_; }
    terminal_choice choice() const { return choice_; }

private:
    terminal_choice choice_;
    terminal_layout layout_;
    ChafaTermInfo* info_ = nullptr;
    ChafaCanvas* canvas_ = nullptr;
};

}  // namespace vpc
