// The environment settings of the native program. Each bad value gives one
// line saying what is wrong, so the program can refuse to start before it
// changes anything.
#include "platform/host/settings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/host/dos_memory.h"

namespace vpc {
namespace {

std::optional<std::string_view> variable(const char* name)
{
    const char* value = std::getenv(name);
    if (value == nullptr || *value == 0) return std::nullopt;
    return std::string_view(value);
}

bool parse_kib(std::string_view text, unsigned& kib)
{
    if (text.empty() || text.size() > 6) return false;
    unsigned n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (unsigned)(c - '0');
    }
    kib = n;
    return true;
}

// The variables terminals set to be told apart, as chafa's terminal
// database and the multiplexer checks look at them.
constexpr const char* terminal_identity_variables[] = {
    "TERM", "COLORTERM", "TERM_PROGRAM", "TERM_PROGRAM_VERSION", "VTE_VERSION", "KONSOLE_VERSION",
    "KITTY_WINDOW_ID", "MLTERM", "WT_SESSION", "TMUX", "STY", "XTERM_VERSION", "LC_TERMINAL"};

void read_terminal_environment(terminal_environment& t)
{
    for (const char* name : terminal_identity_variables)
        if (auto v = variable(name)) t.identity.push_back(std::string(name) + "=" + std::string(*v));
    if (auto v = variable("TERM")) t.term = std::string(*v);
    if (auto v = variable("COLORTERM")) t.colorterm = std::string(*v);
    t.in_tmux = variable("TMUX").has_value();
    t.in_screen = variable("STY").has_value();
}

}  // namespace

settings read_settings(std::string& error)
{
    settings s;
    error.clear();

    if (auto v = variable("PLOVENT_DISPLAY")) {
        if (*v == "terminal") s.display = display_kind::terminal;
        else if (*v == "window") s.display = display_kind::window;
        else if (*v == "none") s.display = display_kind::none;
        else {
            error = "PLOVENT_DISPLAY must be terminal, window or none, not \"" + std::string(*v) + "\"";
            return s;
        }
    }

    if (auto v = variable("PLOVENT_RECORD")) s.record_path = std::string(*v);

    if (auto v = variable("PLOVENT_CLOCK")) {
        if (*v == "real") s.clock = clock_kind::real;
        else if (*v == "virtual") s.clock = clock_kind::virtual_ticks;
        else {
            error = "PLOVENT_CLOCK must be real or virtual, not \"" + std::string(*v) + "\"";
            return s;
        }
    }

    if (auto v = variable("PLOVENT_MEMORY")) {
        unsigned kib = 0;
        if (!parse_kib(*v, kib) || kib > max_memory_kib) {
            error = "PLOVENT_MEMORY must be a number of KiB from 0 to " + std::to_string(max_memory_kib) +
                    ", not \"" + std::string(*v) + "\"";
            return s;
        }
        s.memory_kib = kib;
    }

    // The terminal front end's ways of drawing pixels. Checked here too so
    // that a bad value is refused whichever display is in use.
    if (auto v = variable("PLOVENT_TERMINAL")) {
        const std::string_view known[] = {"auto", "kitty", "iterm", "iterm2", "sixels", "sixel", "symbols"};
        if (std::find(std::begin(known), std::end(known), *v) == std::end(known)) {
            error = "PLOVENT_TERMINAL must be auto, kitty, iterm, sixels or symbols, not \"" + std::string(*v) + "\"";
            return s;
        }
        s.terminal_pixels = std::string(*v);
    }

    read_terminal_environment(s.terminal);
    s.window.has_display = variable("DISPLAY") || variable("WAYLAND_DISPLAY");
    s.window.driver_chosen = variable("SDL_VIDEODRIVER").has_value();
    return s;
}

}  // namespace vpc
