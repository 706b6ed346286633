// The environment settings of the native program. Each bad value gives one
// line saying what is wrong, so the program can refuse to start before it
// changes anything.
#include "platform/virtual_pc/program/settings.h"

#include <cstdlib>

#include "platform/virtual_pc/recorder/gif_scale.h"
#include "platform/virtual_pc/services/dos_memory.h"

namespace virtual_pc {
namespace {

// Plain decimal digits only; kib is written only on success. Leading zeros change nothing: 0640
// gives 640.
bool parse_kib(std::string_view text, unsigned& kib)
{
    // Six digits give at most 999,999, so the sum below cannot overflow. The caller sets the real
    // limit.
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
    // Splits at the first x: 1024x768 gives 1024 and 768, while in 1x2x3 the second part is 2x3
    // and fails at its x.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto number = [](std::string_view digits, int& n) {
        // Five digits keep a side at 99,999 or less, so the products by 3 and 4 in
        // read_record_size fit an int.
        if (digits.empty() || digits.size() > 5) return false;
        n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        // Refuses a side of 0, also when written 000.
        return n > 0;
    };
    return number(text.substr(0, x), size.width) && number(text.substr(x + 1), size.height);
}

// Letter case does not matter, so a.GIF passes, and so does the bare name .gif.
bool ends_in_gif(std::string_view path)
{
    if (path.size() < 4) return false;
    std::string_view end = path.substr(path.size() - 4);
    // Changes only A to Z, so the locale has no say.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return end[0] == '.' && lower(end[1]) == 'g' && lower(end[2]) == 'i' && lower(end[3]) == 'f';
}

// Always returns false, so a reader can report and fail in one statement. A clock value of fast
// gives: PLOVENT_CLOCK must be real or virtual, not "fast".
bool refuse(std::string& error, const char* name, const std::string& expected, std::string_view value)
{
    error = std::string(name) + " must be " + expected + ", not \"" + std::string(value) + "\"";
    return false;
}

// Words must match exactly, in lower case. Setting s.display at all matters: main refuses to start
// when a terminal that was asked for cannot show the screen, but runs on unshown when the field
// was left empty.
bool read_display(std::string_view v, settings& s, std::string& error)
{
    if (v == "terminal") s.display = display_kind::terminal;
    else if (v == "window") s.display = display_kind::window;
    else if (v == "none") s.display = display_kind::none;
    else return refuse(error, "PLOVENT_DISPLAY", "terminal, window or none", v);
    return true;
}

bool read_terminal(std::string_view v, settings& s, std::string& error)
{
    if (!parse_terminal_pixels(v, s.terminal.forced))
        return refuse(error, "PLOVENT_TERMINAL", "auto, kitty, iterm, sixels or symbols", v);
    return true;
}

bool read_record(std::string_view v, settings& s, std::string& error)
{
    // A recording is always a GIF; a name that says otherwise is more
    // likely a slip than a wish for a GIF under another name.
    if (!ends_in_gif(v)) return refuse(error, "PLOVENT_RECORD", "a .gif file", v);
    s.record_path = std::string(v);
    return true;
}

// Recorded pictures: video memory as it is, or as the 4:3 screen shows it,
// each pixel repeated to the nearest whole pixel.
bool read_record_size(std::string_view v, settings& s, std::string& error)
{
    pixel_size size;
    // Cross-multiplied to stay in whole numbers: 640x480 gives 1920 on both sides, while 641x480
    // gives 1923 against 1920.
    const bool four_by_three = parse_size(v, size) && size.width * 3 == size.height * 4;
    if (!(size == video_memory_size || (four_by_three && size.width >= 320 && size.width <= max_record_width)))
        return refuse(error, "PLOVENT_RECORD_SIZE",
                      "320x200, or a 4:3 size from 320x240 to " + std::to_string(max_record_width) + "x" +
                          std::to_string(max_record_width * 3 / 4) + " such as 640x480",
                      v);
    s.record_size = size;
    return true;
}

bool read_window(std::string_view v, settings& s, std::string& error)
{
    pixel_size size;
    // A size may have any shape here, not just 4:3; only its longer side is limited.
    if (v == "fullscreen") s.window.request.fullscreen = true;
    else if (parse_size(v, size) && size.width <= max_window_side && size.height <= max_window_side)
        s.window.request.size = size;
    else
        return refuse(error, "PLOVENT_WINDOW",
                      "a size such as 1024x768 (at most " + std::to_string(max_window_side) + " a side) or fullscreen", v);
    return true;
}

bool read_stdout(std::string_view v, settings& s, std::string& error)
{
    // With auto, main still makes standard output the console when it is the controlling terminal;
    // with console it is so regardless.
    if (v == "console") s.stdout_is_console = true;
    else if (v == "auto") s.stdout_is_console = false;
    else return refuse(error, "PLOVENT_STDOUT", "auto or console", v);
    return true;
}

bool read_clock(std::string_view v, settings& s, std::string& error)
{
    if (v == "real") s.clock = clock_kind::real;
    else if (v == "virtual") s.clock = clock_kind::virtual_ticks;
    else return refuse(error, "PLOVENT_CLOCK", "real or virtual", v);
    return true;
}

bool read_memory(std::string_view v, settings& s, std::string& error)
{
    unsigned kib = 0;
    // 0 is accepted, so there is only an upper limit to test.
    if (!parse_kib(v, kib) || kib > max_memory_kib)
        return refuse(error, "PLOVENT_MEMORY", "a number of KiB from 0 to " + std::to_string(max_memory_kib), v);
    s.memory_kib = kib;
    return true;
}

// In the order --help and the manual give them.
constexpr setting table[] = {
    {"PLOVENT_DISPLAY", "terminal|window|none", "the terminal when there is one, else none", "where the screen is shown",
     read_display},
    {"PLOVENT_TERMINAL", "auto|kitty|iterm|sixels|symbols", "what the terminal supports",
     "how the terminal draws the screen. Inside tmux, set -g allow-passthrough on lets pictures of pixels through "
     "where the outer terminal has them; every grey shows where the terminal takes 24-bit colour (found by asking "
     "it, or said by COLORTERM=truecolor)",
     read_terminal},
    {"PLOVENT_RECORD", "FILE.gif", "no recording", "records every screen shown, with its timing, into FILE.gif",
     read_record},
    {"PLOVENT_RECORD_SIZE", "WxH|320x200", "640x480",
     "the recording's size: a 4:3 size up to 1600x1200 looks like the screen; 320x200 is video memory exactly",
     read_record_size},
    {"PLOVENT_WINDOW", "WxH|fullscreen", "the largest 4:3 size the display holds", "the window's size",
     read_window},
    {"PLOVENT_STDOUT", "auto|console", "the console only when it is the terminal",
     "console: standard output is the console even when redirected, so the captions are drawn on the screen",
     read_stdout},
    {"PLOVENT_CLOCK", "real|virtual", "real", "virtual lets no time pass while the program waits", read_clock},
    {"PLOVENT_MEMORY", "KiB", "640", "the PC's conventional memory, 0 to 640", read_memory},
};

// The variables terminals set to be told apart, as libchafa's terminal
// database and the multiplexer checks look at them.
constexpr const char* terminal_identity_variables[] = {
    "TERM", "COLORTERM", "TERM_PROGRAM", "TERM_PROGRAM_VERSION", "VTE_VERSION", "KONSOLE_VERSION",
    "KITTY_WINDOW_ID", "MLTERM", "WT_SESSION", "TMUX", "STY", "XTERM_VERSION", "LC_TERMINAL"};

// Gathers what the environment tells about the terminal. Nothing is refused here: a variable that
// is not set is just left out.
void read_terminal_environment(const environment_lookup& env, terminal_environment& t)
{
    // Kept as NAME=value, in the order of the list. TERM and COLORTERM are stored a second time
    // below, as fields of their own.
    for (const char* name : terminal_identity_variables)
        if (auto v = env(name)) t.identity.push_back(std::string(name) + "=" + std::string(*v));
    if (auto v = env("TERM")) t.term = std::string(*v);
    if (auto v = env("COLORTERM")) t.colorterm = std::string(*v);
    t.in_tmux = env("TMUX").has_value();
    t.in_screen = env("STY").has_value();
}

// Words of text folded into lines of at most width characters, each begun
// with indent.
std::string folded(std::string_view text, std::size_t width, std::string_view indent)
{
    // line holds the words without the indent, which is added when the line is written out.
    std::string out, line;
    while (!text.empty()) {
        std::size_t space = text.find(' ');
        std::string_view word = text.substr(0, space);
        // The 1 is the space before the word. At width 78 and indent 6, a line of 60 characters
        // still takes a word of 11 (6 + 60 + 1 + 11 = 78), but one of 12 starts a new line. A word
        // too long for any line is not split: it gets a line of its own.
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            out += std::string(indent) + line + "\n";
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        // Without a further space this was the last word, and the empty rest ends the loop.
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    // The loop writes a line only when the next word does not fit, so the last one is still
    // waiting here.
    if (!line.empty()) out += std::string(indent) + line + "\n";
    return out;
}

}  // namespace

// The views point into the environment's own storage and hold only until it is changed, so the
// code that keeps a value copies it into a string.
environment_lookup process_environment()
{
    return [](const char* name) -> std::optional<std::string_view> {
        const char* value = std::getenv(name);
        // A variable set to nothing counts as not set, so an empty PLOVENT_CLOCK keeps the default
        // instead of being refused.
        if (value == nullptr || *value == 0) return std::nullopt;
        return std::string_view(value);
    };
}

// The table is a constant that lives as long as the program, so the span stays valid.
std::span<const setting> settings_table() { return table; }

// An empty error on return means success. Otherwise the result is only partly filled, and main
// refuses to start with it.
settings read_settings(const environment_lookup& env, std::string& error)
{
    settings s;
    error.clear();
    // Rows are read in table order and the first bad value ends the reading, so of two bad
    // settings only the earlier row's is reported. A variable that is not set leaves its field at
    // the default.
    for (const setting& row : table)
        if (auto v = env(row.name))
            if (!row.read(*v, s, error)) return s;
    read_terminal_environment(env, s.terminal.environment);
    // Either variable is enough: one names an X11 display, the other a Wayland one.
    s.window.system.has_display = env("DISPLAY") || env("WAYLAND_DISPLAY");
    s.window.system.driver_chosen = env("SDL_VIDEODRIVER").has_value();
    return s;
}

// Works from the same table as read_settings, so a row added there is both read and listed in the
// help.
std::string settings_help()
{
    std::string out;
    for (const setting& row : table) {
        out += std::string("  ") + row.name + "=" + row.values + "\n";
        // The default is joined on before folding, so it wraps with the rest of the text; the
        // indent of six sets it below the name, which has two.
        out += folded(std::string(row.help) + " (default: " + row.default_text + ")", 78, "      ");
    }
    return out;
}

}  // namespace virtual_pc
