#include "platform/virtual_pc/frontends/window/window_display.h"

#include <algorithm>
#include <string>

#include "platform/virtual_pc/frontends/window/wayland_connection.h"
#include "platform/virtual_pc/machine/machine.h"

#include "platform/virtual_pc/machine/screen_pixels.h"
#include "platform/virtual_pc/frontends/window/window_size.h"

namespace virtual_pc {

window_display::~window_display() { shut_down(); }

void window_display::enter_graphics()
{
    if (window_ || !sdl_up_) return;
    pixel_size size = request_.size;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (request_.fullscreen) {
        // The whole screen at the desktop's own mode: no mode switch. The
        // window is made the screen's size too, for a display with no
        // window manager to make it so.
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_Rect whole{};
        size = sdl_->GetDisplayBounds(0, &whole) == 0 ? pixel_size{whole.w, whole.h} : usual_window;
    }
    SDL_Rect usable{};
    const bool know_usable = sdl_->GetDisplayUsableBounds(0, &usable) == 0;
    if (size.width == 0) size = know_usable ? window_size_for({usable.w, usable.h}) : usual_window;
    // Centred; a window larger than the display starts at its top left
    // corner, so that its title and the top of the screen stay in view.
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (know_usable && !request_.fullscreen) {
        if (size.width > usable.w) x = usable.x;
        if (size.height > usable.h) y = usable.y;
    }
    window_ = sdl_->CreateWindow("plovent", x, y, size.width, size.height, flags);
    // A run with no window to show it would play on unseen and end as if
    // it had been shown.
    if (!window_) end_run_for_lost_front_end(std::string("the window cannot be opened: ") + sdl_->GetError());
    // Nothing to point at on a screen taken whole.
    if (window_ && request_.fullscreen) sdl_->ShowCursor(SDL_DISABLE);
    shown_.reset();
    sdl_->StartTextInput();
}

void window_display::leave_graphics() { close(); }

void window_display::close()
{
    if (window_) sdl_->DestroyWindow(window_);
    window_ = nullptr;
    shown_.reset();
}

void window_display::shut_down()
{
    close();
    if (sdl_up_) {
        sdl_up_ = false;
        sdl_->Quit();
    }
}

void window_display::lose()
{
    window_ = nullptr;
    shown_.reset();
    sdl_up_ = false;
}

bool window_display::display_gone() const
{
    if (!window_) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl_->GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
    return wayland_connection_broken(info.info.wl.display);
}

void window_display::present(const screen_view& screen)
{
    if (!window_) return;
    rectangle changed = shown_ ? changed_rectangle(shown_->view(), screen) : whole_screen;
    if (!shown_) shown_.emplace();
    shown_->assign(screen);
    if (!changed.empty()) draw(changed, false);
}

void window_display::redraw()
{
    if (window_ && shown_) draw(whole_screen, true);
}

void window_display::draw(const rectangle& r, bool whole_window)
{
    SDL_Surface* surface = sdl_->GetWindowSurface(window_);  // new after a resize
    if (!surface) end_run_for_lost_front_end(std::string("the window cannot show the screen: ") + sdl_->GetError());
    rectangle p = fit_4_3(surface->w, surface->h, 1, 1);
    if (SDL_MUSTLOCK(surface)) sdl_->LockSurface(surface);
    if (whole_window) sdl_->FillRect(surface, nullptr, sdl_->MapRGB(surface->format, 0, 0, 0));
    if (surface->format->BytesPerPixel == 4) {
        std::uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = sdl_->MapRGB(surface->format, dac_to_8bit(shown_->dac[3 * i]),
                                      dac_to_8bit(shown_->dac[3 * i + 1]), dac_to_8bit(shown_->dac[3 * i + 2]));
        scale_into(shown_->pixels, colours, r, p, static_cast<std::uint8_t*>(surface->pixels), surface->pitch);
    }
    if (SDL_MUSTLOCK(surface)) sdl_->UnlockSurface(surface);
    if (whole_window) {
        sdl_->UpdateWindowSurface(window_);
    } else {
        rectangle t = scaled_rect(r, p);
        SDL_Rect changed{t.left, t.top, t.width, t.height};
        sdl_->UpdateWindowSurfaceRects(window_, &changed, 1);
    }
}

}  // namespace virtual_pc
