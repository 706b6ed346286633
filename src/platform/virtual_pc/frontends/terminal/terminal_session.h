// Taking a terminal for the run and giving it back exactly as it was.
//
// claim() saves the terminal's settings, puts its input in raw mode (no
// echo, no line editing, Ctrl-C and Ctrl-Z arrive as bytes) and, for a
// screen, its output too, enters the alternate screen and hides the cursor.
// release() undoes all of it. Both are idempotent.
//
// While claimed, a signal that ends the process in haste (see
// native/signals.h: a fault, SIGQUIT, or SIGTERM, SIGHUP and SIGINT when the
// main path is not taking them) first gives the terminal back with
// async-signal-safe calls only (tcsetattr and one write of a prepared
// string). SIGTSTP (from kill or a job-control shell) and SIGCONT are taken
// on the main path by take_stop_and_continue().
#pragma once

namespace virtual_pc::terminal_session {

enum class use { keys_only, screen };

// False when fd is not a terminal (its settings cannot be read).
bool claim(int fd, use how);
void release();
bool claimed();

// Call between the program's steps. After a SIGTSTP it gives the terminal
// back (modes, primary screen, cursor) and stops the process; once it is
// continued, or after a SIGCONT that found it stopped by other means, it
// takes the terminal again and returns true: the whole screen must be drawn
// again.
bool take_stop_and_continue();
// Whether take_stop_and_continue() has something to do (a writer on
// another thread is held first, so nothing is drawn on the shell's screen).
bool stop_or_continue_pending();

}  // namespace virtual_pc::terminal_session
