// What the terminal front end is asked for, and what the environment says
// about the terminal the program runs in.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

namespace virtual_pc {

struct terminal_environment {
    std::string term;        // TERM
    std::string colorterm;   // COLORTERM
    bool in_tmux = false;    // TMUX is set
    bool in_screen = false;  // STY is set (GNU screen)
    // NAME=value of every variable that tells terminals apart (TERM,
    // TERM_PROGRAM, KITTY_WINDOW_ID, ...), for libchafa's terminal database.
    std::vector<std::string> identity;
};

struct terminal_options {
    std::optional<terminal_pixels> forced;  // PLOVENT_TERMINAL; none: what the terminal supports
    terminal_environment environment;
};

}  // namespace virtual_pc
