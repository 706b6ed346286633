// The window as the virtual PC's screen: SDL2, the 320 x 200 screen scaled
// to 4:3 with nearest-neighbour sampling, letterboxed in a resizable window.
// The window is there while the program is in graphics mode.
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/host/display.h"
#include "platform/host/frontends/screen_pixels.h"

namespace vpc {

inline constexpr int window_default_width = 1280, window_default_height = 960;

class window_display final : public display {
public:
    window_display();
    ~window_display() override;

    void enter_graphics() override;
    void leave_graphics() override;
    void present(const screen_view& screen) override;
    void shut_down() override;

    // Shows the last screen again (the window was exposed or resized).
    void redraw();
    bool is_open() const { return window_ != nullptr; }

private:
    void close();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool has_picture_ = false;
    bool sdl_up_ = true;
    std::unique_ptr<rgba_screen> pixels_ = std::make_unique<rgba_screen>();
};

}  // namespace vpc
