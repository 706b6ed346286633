// Taking a terminal for the run and giving it back exactly as it was.
//
// claim() saves the terminal's settings, puts its input in raw mode (no
// echo, no line editing, Ctrl-C arrives as a byte) and, for a screen, its
// output too, enters the alternate screen and hides the cursor. release() undoes all of it. Both
// are idempotent. While claimed, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS,
// SIGFPE, SIGILL and SIGABRT first give the terminal back (with
// async-signal-safe calls only: tcsetattr and one write of a prepared
// string), then go on to the handler that was there before, by default
// ending the process as the signal would have.
#pragma once

namespace virtual_pc::terminal_session {

// answers: only echo and line editing off, so that the terminal's answers
// to the start-up query are neither shown nor held back for a newline;
// a later claim for the screen or the keys takes it further.
enum class use { answers, keys_only, screen };

// False when fd is not a terminal (its settings cannot be read).
bool claim(int fd, use how);
void release();
bool claimed();

}  // namespace virtual_pc::terminal_session
