// The console device (DOS's CON): where 06h, and standard output or error
// when they are the console, put their text. In a text mode it is the host
// terminal (or, with no terminal, a host file); in mode 13h it is the BIOS
// teletype drawing into video memory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace virtual_pc {

void console_reset(int fd, bool is_terminal);
void console_write(std::string_view bytes);
// Writes out a line end still held for a host file (at the end of the run).
void console_finish();

// CP437 text as UTF-8 for a terminal, so that no byte can act as a control
// sequence: CR, LF, BS, BEL and TAB act; every other byte shows as its CP437
// character (other C0 bytes and 7Fh as their glyphs). A valid UTF-8
// sequence of a printable character (a host file name in a message) stays
// as it is.
std::string console_text_to_utf8(std::string_view cp437);

}  // namespace virtual_pc
