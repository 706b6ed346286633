// The console device (DOS's CON): where standard output and error put
// their text (06h's included) when they are the console. In a text mode it is the host
// terminal (or, with no terminal, a host file); in mode 13h it is the BIOS
// teletype drawing into video memory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace virtual_pc {

void console_reset(int fd, bool is_terminal);
// In a text mode the text is shown as native::visible_lines shows it: the
// CP437 characters (and printable UTF-8, as a host file name in a message),
// with line ends and TAB acting and no other byte able to act on the
// terminal, so that a name cannot write over its own message.
void console_write(std::string_view bytes);
// Writes out a line end still held for a host file (at the end of the run).
void console_finish();

}  // namespace virtual_pc
