// The console device (DOS's CON): where 06h, and standard output or error
// when they are the console, put their text. In a text mode it is the host
// terminal (or, with no terminal, a host file); in mode 13h it is the BIOS
// teletype drawing into video memory.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace vpc {

void console_reset(int fd, bool is_terminal);
// In a text mode the text is shown as native::visible_lines shows it: the
// CP437 characters (and printable UTF-8, as a host file name in a message),
// with line ends and TAB acting and no other byte able to act on the
// terminal, so that a name cannot write over its own message.
void console_write(std::string_view bytes);
// Writes out a line end still held for a host file (at the end of the run).
void console_finish();

// The BIOS teletype in mode 13h: draws c at the cursor of page 0 and moves
// it on. CR goes to column 0; LF to the next row, scrolling the screen up
// one text row from the bottom row; BS one column left (not past 0); BEL
// draws nothing; after column 39 the text wraps to the next row.
void teletype_put(std::uint8_t c);

inline constexpr int text_columns = 40;
inline constexpr int text_rows = 25;
// Glyph pixels get white of the default palette, as the BIOS draws them;
// the rest of each cell is 0.
inline constexpr std::uint8_t teletype_colour = 15;

}  // namespace vpc
