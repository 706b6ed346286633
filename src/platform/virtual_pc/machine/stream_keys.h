// Keys from standard input when it is a pipe or a file.
#pragma once
#include <memory>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

// Each byte read from fd is a key: character = the byte, scan code 0. Byte
// 03h is Ctrl-C: the break, never a key. At the end of the input no more
// keys come (the source is exhausted). fd stays open.
std::unique_ptr<key_source> make_stream_keys(int fd);

}  // namespace virtual_pc
