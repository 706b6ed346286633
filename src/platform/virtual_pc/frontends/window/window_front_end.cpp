// The window front end: its screen, and its keys from SDL's events.
#include <cstdlib>
#include <cstring>

#include "platform/virtual_pc/frontends/frontends.h"
#include "platform/virtual_pc/frontends/window/sdl_keys.h"
#include "platform/virtual_pc/frontends/window/wayland_log.h"
#include "platform/virtual_pc/frontends/window/window_display.h"
#include "platform/virtual_pc/frontends/window/x11_connection.h"
#include "platform/virtual_pc/machine/machine.h"

namespace virtual_pc {

namespace {

constexpr const char* x_server_gone = "the window's display went away (its X server closed the connection)";
constexpr const char* compositor_gone = "the window's display went away (its Wayland compositor closed the connection)";

[[noreturn]] void end_with_the_display(const char* why);

class window_keys final : public key_source {
public:
    window_keys(const sdl_library* sdl, window_display* screen) : sdl_(sdl), screen_(screen) {}

    void poll(key_sink& sink) override
    {
        SDL_Event e;
        while (sdl_->PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:  // closing the window is Ctrl-Break
                if (screen_->display_gone()) end_with_the_display(compositor_gone);
                sink.raise_break();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) sink.raise_break();
                else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    screen_->redraw();
                break;
            case SDL_KEYDOWN: {
                sdl_press_result r = pc_key_for_press(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod);
                text_from_last_press_ = r.types_text;
                if (r.is_break) sink.raise_break();
                else if (r.key) sink.push_key(r.key->character, r.key->scan_code);
                break;
            }
            case SDL_TEXTINPUT:
                // Text that a Ctrl or Alt combination also produced was
                // already given as that combination's pair.
                if (!text_from_last_press_) break;
                text_from_last_press_ = false;
                for (const pc_key& k : pc_keys_for_text(e.text.text)) sink.push_key(k.character, k.scan_code);
                break;
            default: break;
            }
        }
    }

private:
    const sdl_library* sdl_;
    window_display* screen_;
    bool text_from_last_press_ = false;
};

// SDL falls back to drawing into memory ("offscreen") when no windowing
// system answers: the program would then run with nothing to be seen. That
// counts as no window, unless SDL_VIDEODRIVER asked for it.
bool shows_nothing(const char* driver, const window_system& system)
{
    if (system.driver_chosen) return false;
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// The one window of the run, for the end of its display.
window_display* the_window = nullptr;

[[noreturn]] void end_with_the_display(const char* why)
{
    if (the_window) the_window->lose();
    end_run_for_lost_front_end(why);
}

[[noreturn]] void end_with_the_x_server() { end_with_the_display(x_server_gone); }

}  // namespace

front_end make_window_front_end(const window_options& options, std::string& error)
{
#ifdef __linux__
    // No display to open a window on (and SDL would try every video driver,
    // some of them complaining on the terminal).
    if (!options.system.has_display && !options.system.driver_chosen) {
        error = "the window display is not available: there is no display (DISPLAY and WAYLAND_DISPLAY are not set)";
        return {};
    }
#endif
    // No input method and an empty compose table for this process's
    // window. The PC has neither: a key press is a key, and none is held
    // back waiting for the rest of a sequence. Reading the locale's compose
    // table was also the largest part of opening the window (some 13 ms of
    // CPU for a UTF-8 locale).
    ::setenv("XMODIFIERS", "@im=none", 1);
    ::setenv("XCOMPOSEFILE", "/dev/null", 1);
    // Under Wayland the same empty table makes libxkbcommon print an error
    // of its own; the table's absence is meant, so its errors are kept
    // quiet, unless the user set the level.
    ::setenv("XKB_LOG_LEVEL", "critical", 0);
    std::string why;
    const sdl_library* sdl_ = load_sdl(why);
    if (!sdl_) {
        error = "the window display is not available: " + why;
        return {};
    }
    // The program's own signal handling stays in charge of SIGINT/SIGTERM.
    sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    quiet_wayland_log();
    if (sdl_->Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("the window display is not available: ") + sdl_->GetError();
        return {};
    }
    if (shows_nothing(sdl_->GetCurrentVideoDriver(), options.system)) {
        sdl_->Quit();
        error = "the window display is not available: no windowing system answered";
        return {};
    }
    say_wayland_log();
    // Under X11 the window's surface is the system's own framebuffer (shared
    // memory), not a GPU texture: no GL driver is loaded for a 320 x 200
    // picture. Wayland has no such framebuffer: there the surface can only
    // be a texture, so SDL is left to make one (the hint is read when the
    // surface is first asked for, so it can be set after SDL_Init).
    if (std::strcmp(sdl_->GetCurrentVideoDriver(), "x11") == 0)
        sdl_->SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto screen = std::make_unique<window_display>(sdl_, options.request);
    the_window = screen.get();
    if (std::strcmp(sdl_->GetCurrentVideoDriver(), "x11") == 0) when_x11_connection_lost(end_with_the_x_server);
    front_end out;
    out.keys = std::make_unique<window_keys>(sdl_, screen.get());
    out.screen = std::move(screen);
    return out;
}

}  // namespace virtual_pc
