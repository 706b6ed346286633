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

// "WxH" with both numbers from 1 to 5 digits, no sign, no spaces.
bool parse_size(std::string_view text, pixel_size& size)
{
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view digits, int& n) {
        if (digits.empty() || digits.size() > 5) return false;
        n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        return n > 0;
    };
    return number(text.substr(0, x), size.width) && number(text.substr(x + 1), size.height);
}

bool ends_in_gif(std::string_view path)
{
    if (path.size() < 4) return false;
    std::string_view end = path.substr(path.size() - 4);
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return end[0] == '.' && lower(end[1]) == 'g' && lower(end[2]) == 'i' && lower(end[3]) == 'f';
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

    if (auto v = variable("PLOVENT_RECORD")) {
        // A recording is always a GIF; a name that says otherwise is more
        // likely a slip than a wish for a GIF under another name.
        if (!ends_in_gif(*v)) {
            error = "PLOVENT_RECORD must name a .gif file, not \"" + std::string(*v) + "\"";
            return s;
        }
        s.record_path = std::string(*v);
    }

    // Recorded pictures: video memory as it is, or as the 4:3 screen shows
    // it, each pixel repeated to the nearest whole pixel.
    if (auto v = variable("PLOVENT_RECORD_SIZE")) {
        pixel_size size;
        const bool four_by_three = parse_size(*v, size) && size.width * 3 == size.height * 4;
        if (!(size == video_memory_size || (four_by_three && size.width >= 320 && size.width <= max_record_width))) {
            error = "PLOVENT_RECORD_SIZE must be 320x200, or a 4:3 size from 320x240 to " +
                    std::to_string(max_record_width) + "x" + std::to_string(max_record_width * 3 / 4) +
                    " such as 640x480, not \"" + std::string(*v) + "\"";
            return s;
        }
        s.record_size = size;
    }

    if (auto v = variable("PLOVENT_WINDOW")) {
        pixel_size size;
        if (*v == "fullscreen") {
            s.window.fullscreen = true;
        } else if (parse_size(*v, size) && size.width <= max_window_side && size.height <= max_window_side) {
            s.window.size = size;
        } else {
            error = "PLOVENT_WINDOW must be a size such as 1024x768 (at most " + std::to_string(max_window_side) +
                    " a side) or fullscreen, not \"" + std::string(*v) + "\"";
            return s;
        }
    }

    if (auto v = variable("PLOVENT_STDOUT")) {
        if (*v == "console") s.stdout_is_console = true;
        else if (*v == "auto") s.stdout_is_console = false;
        else {
            error = "PLOVENT_STDOUT must be auto or console, not \"" + std::string(*v) + "\"";
            return s;
        }
    }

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
    s.windowing.has_display = variable("DISPLAY") || variable("WAYLAND_DISPLAY");
    s.windowing.driver_chosen = variable("SDL_VIDEODRIVER").has_value();
    return s;
}

}  // namespace virtual_pc
