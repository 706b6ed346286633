// Every environment setting of the native build, read in one place.
#pragma once
#include <optional>
#include <string>

namespace virtual_pc {

enum class display_kind { terminal, window, none };
enum class clock_kind { real, virtual_ticks };

struct settings {
    std::optional<display_kind> display;  // PLOVENT_DISPLAY; unset: terminal when the console is a terminal, else none
    std::string record_path;              // PLOVENT_RECORD: a .gif to record every presented screen into
    clock_kind clock = clock_kind::real;  // PLOVENT_CLOCK: real or virtual
    unsigned memory_kib = 640;            // PLOVENT_MEMORY: conventional memory in KiB
    std::string terminal_pixels;          // PLOVENT_TERMINAL: chafa output mode override (kitty, iterm, sixels, symbols, ...)
};

// Reads the environment. A value that makes no sense gives an error text
// (for a clear message and exit status 3 before anything is changed).
settings read_settings(std::string& error);

}  // namespace virtual_pc
