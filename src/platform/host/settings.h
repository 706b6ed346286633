// Every environment setting of the native build, read in one place.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vpc {

enum class display_kind { terminal, window, none };
enum class clock_kind { real, virtual_ticks };

// What the environment says about the terminal the program runs in.
struct terminal_environment {
    std::string term;       // TERM
    std::string colorterm;  // COLORTERM
    bool in_tmux = false;   // TMUX is set
    bool in_screen = false; // STY is set (GNU screen)
    // NAME=value of every variable that tells terminals apart (TERM,
    // TERM_PROGRAM, KITTY_WINDOW_ID, ...), for chafa's terminal database.
    std::vector<std::string> identity;
};

// What the environment says about the windowing system.
struct window_environment {
    bool has_display = false;     // DISPLAY or WAYLAND_DISPLAY is set
    bool driver_chosen = false;   // SDL_VIDEODRIVER is set
};

struct settings {
    std::optional<display_kind> display;  // PLOVENT_DISPLAY; unset: terminal when the console is a terminal, else none
    std::string record_path;              // PLOVENT_RECORD: a .gif to record every presented screen into
    clock_kind clock = clock_kind::real;  // PLOVENT_CLOCK: real or virtual
    unsigned memory_kib = 640;            // PLOVENT_MEMORY: conventional memory in KiB
    std::string terminal_pixels;          // PLOVENT_TERMINAL: chafa output mode override (kitty, iterm, sixels, symbols, ...)
    terminal_environment terminal;
    window_environment window;
};

// Reads the environment. A value that makes no sense gives an error text
// (for a clear message and exit status 3 before anything is changed).
settings read_settings(std::string& error);

}  // namespace vpc
