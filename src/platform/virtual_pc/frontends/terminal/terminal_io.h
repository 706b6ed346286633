// Reading and writing the terminal's file descriptor, telling a terminal
// that is gone (hung up, closed: EIO, EPIPE, end of input) from one that is
// merely busy.
#pragma once
#include <string>
#include <string_view>

namespace virtual_pc {

enum class io_result { ok, nothing, gone };

// Writes all of data, waiting while the terminal is busy.
io_result write_terminal(int fd, std::string_view data);

// A second descriptor of the terminal `fd` is, that never waits: its own
// open file, so that being non-blocking changes nothing for `fd` or for
// anyone sharing it (the shell). -1 where fd is no terminal or it cannot
// be opened.
int open_terminal_nonblocking(int fd);

// Writes what the terminal takes of data now, without waiting, and
// removes it from data: ok with data empty when all of it went, ok with
// the rest left in data when the terminal is full.
io_result write_terminal_now(int fd, std::string_view& data);

// Appends whatever bytes are waiting, without blocking.
io_result read_terminal(int fd, std::string& into);

}  // namespace virtual_pc
