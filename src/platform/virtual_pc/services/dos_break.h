// Ctrl-C and Ctrl-Break: the break that DOS turns into INT 23h.
#pragma once

namespace virtual_pc {

void break_reset();

// Ctrl-C or Ctrl-Break happened (SIGINT, a Ctrl-C key, a window closed).
// Safe to call from a signal handler.
void request_break() noexcept;

// What 0Bh, 01h and 08h do first: when a break is pending, INT 23h runs:
// the program's handler, or with none installed DOS's own, which ends the
// program as an interrupted command.
void check_break();

}  // namespace virtual_pc
