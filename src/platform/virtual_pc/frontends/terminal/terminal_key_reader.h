// Keys from a terminal in raw mode: reads what has come, without waiting,
// and hands the decoded keys to the keyboard. Ctrl-C raises the break. A
// terminal that is gone raises the break too, so that the program ends
// instead of waiting for a key that cannot come.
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

    // Sends queries to the terminal; until their answers are in (or the
    // deadline), what is read is first rid of them.
    void ask(std::string_view queries);
    // Waits for the answers (at most the deadline); keys read meanwhile
    // are kept for the next poll.
    const terminal_answers& finish_query();
    void discard_answers() noexcept { query_.discard_answers(); }
    // The answers so far, and whether they came whole after the deadline
    // (once).
    const terminal_answers& answers() const { return query_.answers(); }
    bool take_late_answers() { return query_.take_late_answers(); }

    // For start-up queries: while set, what the terminal sends is read as
    // its reply where it could also be a key
    // (terminal_key_decoder::awaiting_reply). Keys typed meanwhile are
    // still keys.
    void awaiting_reply(bool awaiting) { decoder_.awaiting_reply(awaiting); }

private:
    using clock = std::chrono::steady_clock;
    int fd_;
    std::atomic<bool> gone_{false};  // also set by the display's writer thread
    terminal_query query_;
    terminal_key_decoder decoder_;
    clock::time_point last_byte_{};
};

}  // namespace virtual_pc
