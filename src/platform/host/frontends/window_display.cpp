#include "platform/host/frontends/window_display.h"

#include "platform/host/frontends/fit.h"

namespace vpc {

window_display::window_display() = default;

window_display::~window_display() { shut_down(); }

void window_display::enter_graphics()
{
    if (window_ || !sdl_up_) return;
    window_ = SDL_CreateWindow("plovent", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, window_default_width,
                               window_default_height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) return;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_)
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, screen_width,
                                     screen_height);
    has_picture_ = false;
    SDL_StartTextInput();
}

void window_display::leave_graphics() { close(); }

void window_display::close()
{
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    has_picture_ = false;
}

void window_display::shut_down()
{
    close();
    if (sdl_up_) {
        sdl_up_ = false;
        SDL_Quit();
    }
}

void window_display::present(const screen_view& screen)
{
    if (!texture_) return;
    screen_to_rgba(screen, *pixels_);
    SDL_UpdateTexture(texture_, nullptr, pixels_->data(), screen_width * 4);
    has_picture_ = true;
    redraw();
}

void window_display::redraw()
{
    if (!texture_ || !has_picture_) return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    placement p = fit_4_3(w, h, 1, 1);
    SDL_Rect target{p.left, p.top, p.width, p.height};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

}  // namespace vpc
