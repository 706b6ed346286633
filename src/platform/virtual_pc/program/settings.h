// Every environment setting of the native build, read in one place. One
// table, settings_table(), gives each setting's name, values, default and
// help, and reads it: the reader, the Settings part of --help and the
// check that the manual lists every setting all come from it.
#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/virtual_pc/frontends/terminal/terminal_options.h"
#include "platform/virtual_pc/frontends/window/window_options.h"
#include "platform/virtual_pc/machine/rectangle.h"
#include "platform/virtual_pc/services/bios_clock.h"

namespace virtual_pc {

enum class display_kind { terminal, window, none };

// The recording's default: the 4:3 shape the screen is shown in, so that
// every viewer shows it as the screen looks (columns doubled, rows repeated
// two or three times).
inline constexpr pixel_size default_record_size{640, 480};

struct settings {
    std::optional<display_kind> display;           // unset: terminal when the console is a terminal, else none
    std::string record_path;                       // a .gif to record every presented screen into
    pixel_size record_size = default_record_size;  // 320x200 or a 4:3 size
    bool stdout_is_console = false;                // standard output draws on the screen
    clock_kind clock = clock_kind::real;
    unsigned memory_kib = 640;  // conventional memory
    terminal_options terminal;  // the output asked for, TERM, COLORTERM, TMUX, ...
    window_options window;      // the size asked for, DISPLAY, WAYLAND_DISPLAY, SDL_VIDEODRIVER
};

// An environment variable's value; none when it is unset or empty.
using environment_lookup = std::function<std::optional<std::string_view>(const char* name)>;
// The process's own environment.
environment_lookup process_environment();

struct setting {
    const char* name;          // PLOVENT_...
    const char* values;        // as --help shows them, such as "real|virtual"
    const char* default_text;  // what holds when it is not set
    const char* help;          // one line: what it does
    // Reads a value that is set; false, with a line saying what is wrong in
    // error, for a value that makes no sense.
    bool (*read)(std::string_view value, settings& out, std::string& error);
};

std::span<const setting> settings_table();

// Reads the environment. A value that makes no sense gives an error text
// (for a clear message and exit status 3 before anything is changed).
settings read_settings(const environment_lookup& environment, std::string& error);

// The settings as --help lists them: each name and values, then its help
// and its default.
std::string settings_help();

}  // namespace virtual_pc
