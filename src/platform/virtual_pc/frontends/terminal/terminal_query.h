// The start-up query on the terminal's descriptor, sent as the screen is
// first set up: the answers are waited for (at most the deadline) before
// the output is decided. While the query is open, and for a while after,
// whatever the key reader reads passes through filter().
//
// A way out while answers may still be on their way reads them first
// (discard_answers(), which may run on the fatal-signal path), so that
// none is left for the shell to read as typed text.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"

namespace virtual_pc {

class terminal_query {
public:
    explicit terminal_query(int fd) : fd_(fd) {}

    // Sends queries; the deadline counts from now. False when the
    // terminal could not be written to (then nothing is awaited).
    bool send(std::string_view queries);

    // Answers are awaited (open), or may still come after the deadline
    // (late: until the attributes' answer, for a while).
    bool open() const { return open_; }
    bool listening() const { return open_ || late_; }

    // Takes the answers out of bytes read meanwhile, and the late ones
    // after; returns the rest.
    std::string filter(std::string_view bytes);

    // Reads until the attributes' answer or the deadline; the bytes that
    // are not answers are returned, in order, for the keys.
    std::string wait();

    // Reads and drops everything until the attributes' answer or the
    // deadline. No allocation: safe on the fatal-signal path.
    void discard_answers() noexcept;

    const terminal_answers& answers() const { return reader_.answers(); }

    // True once, when the answers came whole after the deadline (a busy or
    // slow terminal): the output may be decided again with them.
    bool take_late_answers()
    {
        bool late = late_answers_;
        late_answers_ = false;
        return late;
    }

private:
    using clock = std::chrono::steady_clock;
    void close_if_done();

    int fd_;
    bool open_ = false, late_ = false, late_answers_ = false;
    clock::time_point deadline_{};
    terminal_reply_reader reader_;
};

}  // namespace virtual_pc
