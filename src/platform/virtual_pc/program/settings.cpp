// The environment settings of the native program. Each bad value gives one
// line saying what is wrong, so the program can refuse to start before it
// changes anything.
#include "platform/virtual_pc/program/settings.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/virtual_pc/services/dos_memory.h"

namespace virtual_pc {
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

    return s;
}

}  // namespace virtual_pc
