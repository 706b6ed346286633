// Sequences for the terminal tmux runs in, following tmux's passthrough
// (tmux(1), allow-passthrough): a DCS "tmux;" whose ESCs are doubled,
// which tmux unwraps and writes to the outer terminal as it is. What
// passes through is drawn where the outer terminal's own cursor is, so
// each image goes with a cursor move in the outer terminal's cells.
#pragma once
#include <string>
#include <string_view>

#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

namespace virtual_pc {

// A sequence wrapped for tmux to pass on to the terminal it runs in.
std::string passed_through(std::string_view sequence);

// The outer terminal's CUP to the pane's 0-based row and column.
std::string outer_cursor_move(const terminal_choice& choice, int row, int column);

// Appends image, drawn from the pane's row and column: as it is, or
// wrapped with the outer cursor move when the choice passes through tmux.
void append_placed_image(std::string& out, const terminal_choice& choice, int row, int column, std::string_view image);

}  // namespace virtual_pc
