// Writing all of a buffer to a file descriptor, as one call site would
// expect write() to: short writes and interrupted writes go on where they
// stopped, and a non-blocking descriptor that is full is waited for.
#pragma once
#include <string_view>

namespace native {

// True once every byte is written. False, with errno set, when the
// descriptor fails, or accepts nothing for a second (a terminal or pipe
// that nobody reads any more). Async-signal-safe: only write() and poll().
bool write_whole(int fd, std::string_view data);

}  // namespace native
