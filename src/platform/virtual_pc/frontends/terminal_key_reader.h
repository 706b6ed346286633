// Keys from a terminal in raw mode: reads what has come, without waiting,
// and hands the decoded keys to the keyboard. Ctrl-C raises the break. A
// terminal that is gone raises the break too, so that the program ends
// instead of waiting for a key that cannot come.
#pragma once
#include <chrono>

#include "platform/virtual_pc/frontends/terminal_key_decoder.h"
#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

class terminal_key_reader {
public:
    explicit terminal_key_reader(int fd) : fd_(fd) {}

    void poll(key_sink& sink);
    bool gone() const { return gone_; }
    void mark_gone() { gone_ = true; }

    // For start-up queries: while set, what the terminal sends is read as
    // its reply where it could also be a key
    // (terminal_key_decoder::awaiting_reply). Keys typed meanwhile are
    // still keys.
    void awaiting_reply(bool awaiting) { decoder_.awaiting_reply(awaiting); }

private:
    using clock = std::chrono::steady_clock;
    int fd_;
    bool gone_ = false;
    terminal_key_decoder decoder_;
    clock::time_point last_byte_{};
};

}  // namespace virtual_pc
