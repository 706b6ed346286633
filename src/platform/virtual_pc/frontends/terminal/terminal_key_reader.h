// Keys from a terminal in raw mode: reads what has come, without waiting,
// and hands the decoded keys to the keyboard. Ctrl-C raises the break. A
// terminal that is gone raises the break too, so that the program ends
// instead of waiting for a key that cannot come.
//
// The terminal's answers to the start-up query come on the same input:
// they are taken out first (terminal_query), so that keys typed before,
// during and after them are all keys, in the order typed.
#pragma once
#include <atomic>
#include <chrono>

#include "platform/virtual_pc/frontends/terminal/terminal_key_decoder.h"
#include "platform/virtual_pc/frontends/terminal/terminal_query.h"
#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

class terminal_key_reader {
public:
    explicit terminal_key_reader(int fd) : fd_(fd), query_(fd) {}

    void poll(key_sink& sink);
    bool gone() const { return gone_; }
    void mark_gone() { gone_ = true; }

    // Sends queries to the terminal. What was typed before they go out is
    // read first, as keys; what comes after is rid of the answers.
    void ask(std::string_view queries);
    // Waits for the attributes' answer to what was asked, at most `bound`;
    // keys read meanwhile are kept for the next poll.
    void wait_for_answers(std::chrono::milliseconds bound);
    // At the way out: an answer still on its way is read and dropped.
    void discard_answers() noexcept { query_.discard_answers(); }
    // The answers so far, and whether they changed since the last call.
    const terminal_answers& answers() const { return query_.answers(); }
    bool take_new_answers() { return query_.take_changed(); }

private:
    using clock = std::chrono::steady_clock;
    void take_bytes(const std::string& bytes);

    int fd_;
    std::atomic<bool> gone_{false};  // also set by the display's writer thread
    terminal_query query_;
    terminal_key_decoder decoder_;
    clock::time_point last_byte_{};
};

}  // namespace virtual_pc
