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

// Appends whatever bytes are waiting, without blocking.
io_result read_terminal(int fd, std::string& into);

}  // namespace virtual_pc
