// The standard handles 1 and 2: the console device or a host file.
#pragma once
#include <string_view>

namespace virtual_pc {

void streams_reset(int stdout_fd, bool stdout_is_console, int stderr_fd, bool stderr_is_console);

// Writes out a line end still held for a host file (at the end of the run).
void streams_finish();

// A line of the virtual PC's own to standard error (DOS text, CR LF line
// ends), shown as the program's own messages are: through the console when
// standard error is the console, so that no byte acts as a control sequence.
void write_machine_note(std::string_view dos_text);

}  // namespace virtual_pc
