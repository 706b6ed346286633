// How the screen is drawn in a terminal: in sixels, kitty or iTerm2 images
// or Unicode blocks, and with how many colours. Decided once, from what the
// environment says of the terminal (chafa's terminal database, terminfo,
// COLORTERM, a multiplexer), what the terminal answered to the start-up
// queries, and the PLOVENT_TERMINAL override.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"

namespace virtual_pc {

enum class terminal_pixels { symbols, sixels, kitty, iterm };
enum class terminal_colours { truecolor, indexed_256, indexed_16 };
enum class terminal_multiplexer { none, tmux, screen };

// Sixel colour registers used when the terminal does not say: what every
// sixel terminal of today has.
inline constexpr int sixel_registers_assumed = 256;

struct terminal_choice {
    terminal_pixels pixels = terminal_pixels::symbols;
    terminal_colours colours = terminal_colours::indexed_16;
    int sixel_registers = sixel_registers_assumed;  // at most 256: one per DAC entry
    bool raise_registers = false;  // ask the terminal for 256 registers first (it has fewer in use)
    bool passthrough = false;      // pixel images wrapped for tmux to pass on to the outer terminal
    int outer_left = 0, outer_top = 0;  // then: where tmux's pane lies in the outer terminal, in cells
    friend bool operator==(const terminal_choice&, const terminal_choice&) = default;
};

// The override's meaning: "" and "auto" ask for detection (none); an
// unknown word gives false.
bool parse_terminal_pixels(std::string_view text, std::optional<terminal_pixels>& out);

// What the environment says about the terminal.
struct terminal_identity {
    bool has_kitty = false, has_iterm = false, has_sixels = false;  // chafa's database
    std::string term;        // TERM
    std::string colorterm;   // COLORTERM
    int term_colours = -1;   // terminfo's "colors" for TERM (-1 when unknown)
    terminal_multiplexer multiplexer = terminal_multiplexer::none;
    // Inside tmux: tmux passes wrapped sequences on to the terminal it
    // runs in, and that terminal's pixels as its environment tells.
    bool passthrough_allowed = false;
    std::optional<terminal_pixels> outer_pixels;
    int pane_left = 0, pane_top = 0;  // the pane's place in the outer terminal
    bool outer_direct_colour = false;  // tmux's client features: RGB (or Tc)
};

terminal_choice choose_terminal_output(const terminal_identity& id, const terminal_answers& answers,
                                       std::optional<terminal_pixels> forced);

const char* terminal_pixels_name(terminal_pixels p);

}  // namespace virtual_pc
