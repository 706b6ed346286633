// The front ends that show the virtual PC's screen and deliver its keys.
#pragma once
#include <memory>
#include <string>

#include "platform/virtual_pc/frontends/terminal/terminal_options.h"
#include "platform/virtual_pc/frontends/window/window_options.h"
#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

struct front_end {
    std::unique_ptr<display> screen;
    std::unique_ptr<key_source> keys;
};

// The terminal on console_fd (the controlling terminal) as screen and
// keyboard. On failure, empty pointers and a reason in error.
front_end make_terminal_front_end(int console_fd, const terminal_options& options, std::string& error);

// Keys from a terminal alone, for when the screen is not shown there.
std::unique_ptr<key_source> make_terminal_keys(int tty_fd, std::string& error);

// A window (SDL2). Where the build has no SDL2, empty pointers and error
// says the window is not available.
front_end make_window_front_end(const window_options& options, std::string& error);

}  // namespace virtual_pc
