// Program entry: the start-up sequence and every way out.
#pragma once

// Runs the program with its arguments, the program's own name first. Never
// returns: every path ends through DOS terminate with the exit status.
[[noreturn]] void program_main(int argc, char** argv);

// Flushes standard output and standard error, then terminates with the low
// 8 bits of status.
[[noreturn]] void end_program(int status);

// Ctrl-C and Ctrl-Break handler, run by DOS (INT 23h) from inside a console
// input or status call: closes the picture file, sets exit status 1,
// restores the saved video mode and ends the program.
[[noreturn]] void break_handler(int signal_number);
