// How the screen is drawn in a terminal: with which of chafa's output modes
// and, for Unicode blocks, how many colours. Decided once, from the
// terminal's identity (chafa's terminal database on the environment), the
// colours terminfo and COLORTERM report, and the PLOVENT_TERMINAL override.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace virtual_pc {

enum class terminal_pixels { symbols, sixels, kitty, iterm };
enum class terminal_colours { truecolor, indexed_256, indexed_16 };

struct terminal_choice {
    terminal_pixels pixels = terminal_pixels::symbols;
    terminal_colours colours = terminal_colours::indexed_16;
};

// The override's meaning: "" and "auto" ask for detection (none); an
// unknown word gives false.
bool parse_terminal_pixels(std::string_view text, std::optional<terminal_pixels>& out);

// What the environment says about the terminal. term_colours is terminfo's
// "colors" for TERM (-1 when unknown).
struct terminal_identity {
    bool has_kitty = false, has_iterm = false, has_sixels = false;
    std::string colorterm;  // the COLORTERM variable
    int term_colours = -1;
};

terminal_choice choose_terminal_output(const terminal_identity& id, std::optional<terminal_pixels> forced);

// Reads the identity from the process environment (chafa's terminal
// database, terminfo).
terminal_identity read_terminal_identity();

const char* terminal_pixels_name(terminal_pixels p);

}  // namespace virtual_pc
