/*
 * Wraps cursor move and image together in one passthrough sequence, so that both reach the outer
 * terminal as a unit.
 */
#include "platform/virtual_pc/frontends/terminal/encoders/tmux_passthrough.h"

namespace virtual_pc {

std::string passed_through(std::string_view sequence)
{
    std::string out = "\x1bPtmux;";
    for (char c : sequence) {
        if (c == '\x1b') out += '\x1b';
        out += c;
    }
    out += "\x1b\\";
    return out;
}

std::string outer_cursor_move(const terminal_choice& choice, int row, int column)
{
    // CUP counts from 1: pane row 0 with outer_top 5 gives 6.
    return "\x1b[" + std::to_string(row + 1 + choice.outer_top) + ";" + std::to_string(column + 1 + choice.outer_left) +
           "H";
}

void append_placed_image(std::string& out, const terminal_choice& choice, int row, int column, std::string_view image)
{
    // Unwrapped, row and column are ignored: the cursor must already be there.
    if (choice.passthrough) out += passed_through(outer_cursor_move(choice, row, column) + std::string(image));
    else out += image;
}

}  // namespace virtual_pc
