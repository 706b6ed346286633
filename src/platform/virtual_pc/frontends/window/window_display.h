// The window as the virtual PC's screen: SDL2, the 320 x 200 screen scaled
// to 4:3 with nearest-neighbour sampling and letterboxed in a resizable
// window. The scaling is ours, straight into the window's surface, and
// only the part of the screen that changed is scaled and sent: no GPU
// context is needed, so the window starts fast and stays small.
// The window is there while the program is in graphics mode.
#pragma once
#include <SDL.h>

#include <optional>

#include "platform/virtual_pc/frontends/window/sdl_library.h"
#include "platform/virtual_pc/frontends/window/window_scaler.h"
#include "platform/virtual_pc/frontends/window/window_options.h"
#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/machine/screen_copy.h"

namespace virtual_pc {

class window_display final : public display {
public:
    window_display(const sdl_library* sdl, window_request request) : sdl_(sdl), request_(request) {}
    ~window_display() override;

    void enter_graphics() override;
    void leave_graphics() override;
    void present(const screen_view& screen) override;
    void shut_down() override;

    // Draws the whole window again (it was exposed or resized).
    void redraw();
    // The window's display went away: the window and SDL are forgotten
    // without another call into them (each would fail again).
    void lose();
    // Whether the Wayland compositor has closed the window's connection
    // (SDL then says only SDL_QUIT, as for a closed window). False under X11,
    // whose end is reported by Xlib itself.
    bool display_gone() const;

private:
    void draw(const rectangle& r, bool whole_window);
    void close();

    const sdl_library* sdl_;
    window_request request_;
    SDL_Window* window_ = nullptr;
    bool sdl_up_ = true;
    std::optional<screen_copy> shown_;  // what the window shows
};

}  // namespace virtual_pc
