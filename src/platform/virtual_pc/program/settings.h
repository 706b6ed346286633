// Every environment setting of the native build, read in one place.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace virtual_pc {

enum class display_kind { terminal, window, none };
enum class clock_kind { real, virtual_ticks };

// A size in pixels.
struct pixel_size {
    int width = 0, height = 0;
    friend bool operator==(const pixel_size&, const pixel_size&) = default;
};

// The exact 320 x 200 of video memory, one pixel for each byte.
inline constexpr pixel_size video_memory_size{320, 200};
// The recording's default: the 4:3 shape the screen is shown in, so that
// every viewer shows it as the screen looks (columns doubled, rows repeated
// two or three times).
inline constexpr pixel_size default_record_size{640, 480};
// The largest recording: 1600 x 1200, each pixel exactly 5 x 6. Larger
// shows nothing more and only makes the file bigger.
inline constexpr int max_record_width = 1600;
// The largest window side asked for (SDL's and X's limits are near it).
inline constexpr int max_window_side = 16384;

// The window: a given size, the whole screen, or (neither) the largest
// 4:3 size that fits the display.
struct window_request {
    pixel_size size;  // 0 x 0: fit the display
    bool fullscreen = false;
};

// What the environment says about the terminal the program runs in.
struct terminal_environment {
    std::string term;        // TERM
    std::string colorterm;   // COLORTERM
    bool in_tmux = false;    // TMUX is set
    bool in_screen = false;  // STY is set (GNU screen)
    // NAME=value of every variable that tells terminals apart (TERM,
    // TERM_PROGRAM, KITTY_WINDOW_ID, ...), for chafa's terminal database.
    std::vector<std::string> identity;
};

// What the environment says about the windowing system.
struct window_system {
    bool has_display = false;    // DISPLAY or WAYLAND_DISPLAY is set
    bool driver_chosen = false;  // SDL_VIDEODRIVER is set
};

struct settings {
    std::optional<display_kind> display;  // PLOVENT_DISPLAY; unset: terminal when the console is a terminal, else none
    std::string record_path;              // PLOVENT_RECORD: a .gif to record every presented screen into
    pixel_size record_size = default_record_size;  // PLOVENT_RECORD_SIZE: WxH, 320x200 or a 4:3 size
    window_request window;                         // PLOVENT_WINDOW: WxH or fullscreen; unset: fit the display
    bool stdout_is_console = false;                // PLOVENT_STDOUT=console: standard output draws on the screen
    clock_kind clock = clock_kind::real;           // PLOVENT_CLOCK: real or virtual
    unsigned memory_kib = 640;                     // PLOVENT_MEMORY: conventional memory in KiB
    std::string terminal_pixels;    // PLOVENT_TERMINAL: chafa output mode override (kitty, iterm, sixels, symbols, ...)
    terminal_environment terminal;  // TERM, COLORTERM, TMUX, ...
    window_system windowing;        // DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER
};

// Reads the environment. A value that makes no sense gives an error text
// (for a clear message and exit status 3 before anything is changed).
settings read_settings(std::string& error);

}  // namespace virtual_pc
