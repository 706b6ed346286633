#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

#include <algorithm>

namespace virtual_pc {

namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Terminal names that stand for 256 colours or more even where terminfo's
// entry says 8 (TERM=xterm and TERM=screen are the defaults of many
// terminals that do far more).
bool xterm_like(std::string_view term)
{
    for (std::string_view name : {"xterm", "screen", "tmux", "rxvt", "vte", "gnome", "konsole", "putty", "alacritty",
                                  "foot", "mlterm", "wezterm", "kitty", "iterm", "st-", "contour"})
        if (starts_with(term, name)) return true;
    return false;
}

// Terminals whose name and version (XTVERSION) say they mix any colour:
// xterm from patch 331, which added direct colour.
bool truecolor_by_name(std::string_view version)
{
    for (std::string_view name : {"kitty", "WezTerm", "foot", "mlterm", "iTerm2", "contour", "ghostty"})
        if (starts_with(version, name)) return true;
    if (starts_with(version, "XTerm(")) {
        int patch = 0;
        for (char c : version.substr(6)) {
            if (c < '0' || c > '9') break;
            patch = std::min(patch * 10 + (c - '0'), 100000);
        }
        return patch >= 331;
    }
    return false;
}

// 24-bit colour: where the environment says so, where a colour set was
// read back unchanged, or where nothing was read back and the terminal's
// name or tmux's features say so.
bool takes_direct_colour(const terminal_identity& id, const terminal_answers& answers)
{
    if (id.colorterm == "truecolor" || id.colorterm == "24bit") return true;
    if (answers.direct_colour >= 0) return answers.direct_colour == 1;
    return truecolor_by_name(answers.version) || answers.kitty_images ||
           (id.multiplexer == terminal_multiplexer::tmux && id.outer_direct_colour);
}

terminal_pixels pixels_for(const terminal_identity& id, const terminal_answers& answers)
{
    if (id.multiplexer == terminal_multiplexer::screen) return terminal_pixels::symbols;
    if (id.multiplexer == terminal_multiplexer::tmux)
        return id.passthrough_allowed && id.outer_pixels ? *id.outer_pixels : terminal_pixels::symbols;
    // What the terminal says of itself outweighs what its name suggests.
    if (answers.kitty_images) return terminal_pixels::kitty;
    if (id.has_kitty && !answers.answered) return terminal_pixels::kitty;
    if (id.has_iterm) return terminal_pixels::iterm;
    if (answers.sixels) return terminal_pixels::sixels;
    if (id.has_sixels && !answers.answered) return terminal_pixels::sixels;
    return terminal_pixels::symbols;
}

}  // namespace

bool parse_terminal_pixels(std::string_view text, std::optional<terminal_pixels>& out)
{
    out.reset();
    if (text.empty() || text == "auto") return true;
    if (text == "kitty") out = terminal_pixels::kitty;
    else if (text == "iterm" || text == "iterm2") out = terminal_pixels::iterm;
    else if (text == "sixels" || text == "sixel") out = terminal_pixels::sixels;
    else if (text == "symbols") out = terminal_pixels::symbols;
    else return false;
    return true;
}

terminal_choice choose_terminal_output(const terminal_identity& id, const terminal_answers& answers,
                                       std::optional<terminal_pixels> forced)
{
    terminal_choice c;
    c.pixels = forced ? *forced : pixels_for(id, answers);
    // Inside tmux, pixels only reach the outer terminal wrapped.
    c.passthrough = id.multiplexer == terminal_multiplexer::tmux && c.pixels != terminal_pixels::symbols;
    if (c.passthrough) c.outer_left = id.pane_left, c.outer_top = id.pane_top;

    if (takes_direct_colour(id, answers)) c.colours = terminal_colours::truecolor;
    else if (id.term_colours >= 256 || xterm_like(id.term) || !answers.version.empty())
        c.colours = terminal_colours::indexed_256;
    else c.colours = terminal_colours::indexed_16;

    // One register for each of the 256 DAC entries where the terminal has
    // them, or can be asked for them.
    int registers = answers.sixel_registers > 0 ? answers.sixel_registers : sixel_registers_assumed;
    if (registers < 256 && answers.sixel_registers_max >= 256) {
        c.raise_registers = true;
        registers = 256;
    }
    c.sixel_registers = std::clamp(registers, 2, 256);
    return c;
}

const char* terminal_pixels_name(terminal_pixels p)
{
    switch (p) {
    case terminal_pixels::symbols: return "symbols";
    case terminal_pixels::sixels: return "sixels";
    case terminal_pixels::kitty: return "kitty";
    case terminal_pixels::iterm: return "iterm";
    }
    return "?";
}

}  // namespace virtual_pc
