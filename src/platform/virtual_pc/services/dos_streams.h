// The standard handles 1 and 2: the console device or a host file.
#pragma once

namespace virtual_pc {

void streams_reset(int stdout_fd, bool stdout_is_console, int stderr_fd, bool stderr_is_console);

// Writes out a line end still held for a host file (at the end of the run).
void streams_finish();

}  // namespace virtual_pc
