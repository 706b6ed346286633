// Text bound for a terminal, made so that no byte of it can act on the
// terminal: a name or value from outside (a file name, a setting) shown in a
// message can neither move the cursor, nor set the window title, nor start
// any other control sequence.
//
// A well-formed UTF-8 sequence of a printable character stays as it is.
// Every other byte (a C0 control, DEL, each byte of a C1 control or of
// invalid UTF-8) shows as the PC's character for it, code page 437: ESC as
// U+2190 (a left arrow), CR as U+266A, BS as U+25D8, 9Bh as U+00A2; NUL, and
// the other bytes whose CP437 character is itself a control, as a blank.
#pragma once
#include <string>
#include <string_view>

namespace native {

// Every byte shown, none acting: for a line of a message.
std::string visible_text(std::string_view bytes);

// The same for text of several lines: LF, TAB and a CR directly before an
// LF keep acting; a lone CR does not, so nothing can write over a line.
std::string visible_lines(std::string_view bytes);

// What to write to fd: visible_text when fd is a terminal; the bytes as
// they are for a file or a pipe, which keep them.
std::string text_for(int fd, std::string_view bytes);

// Writes "PROGRAM: TEXT" and a newline to standard error, TEXT as text_for
// gives it.
void print_message(std::string_view program, std::string_view text);

}  // namespace native
