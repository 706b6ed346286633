// Splitting the DOS command tail (PSP:80h) into arguments.
#pragma once
#include <stdint.h>

// Splits the tail of length bytes (it also ends at a carriage return) into
// arguments: runs of blanks and tabs divide them; a double quote toggles
// quoting and is dropped, and a closing quote does not end the argument;
// 2n backslashes before a double quote give n backslashes and the quote
// acts, 2n+1 give n backslashes and a literal quote; other backslashes are
// ordinary. The arguments are written, each with a terminating 0, into
// buffer (capacity bytes; length + 1 is always enough) and pointers to them
// into args (at most max_args). An argument that does not fit whole in what
// is left of buffer is dropped, so every pointer handed back is to a whole
// argument inside buffer. Returns the number of arguments.
int split_command_tail(const char* tail, uint16_t length, char* buffer, uint16_t capacity,
                       char** args, int max_args);
