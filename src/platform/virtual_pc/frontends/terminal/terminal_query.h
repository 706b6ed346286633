// The start-up query on the terminal's descriptor, sent as the screen is
// first set up. Nothing waits for the answers: for answer_window_ms after
// a query went out, whatever the key reader reads passes through filter(),
// which takes the answers out and hands every other byte on as keys, in
// order; each answer that changes what is known may decide the output
// again (take_changed()).
//
// A way out while an answer is still on its way reads it first
// (discard_answers(), which allocates nothing), so that none of it is left
// for the shell to read as typed text.
#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"

namespace virtual_pc {

class terminal_query {
public:
    explicit terminal_query(int fd) : fd_(fd) {}

    // Sends queries, each ending with the attributes; the window counts
    // from now. False when the terminal could not be written to (then
    // nothing is awaited).
    bool send(std::string_view queries);

    // Answers may still come (the window is open, or a start that may be
    // an answer's is held).
    bool listening() const;
    // An attributes answer is still to come, within the window.
    bool outstanding() const;

    // Takes the answers out of bytes read meanwhile and returns the rest.
    // A lone ESC (or "ESC [") held at the end of a read is handed on once
    // nothing has followed it for the Escape timeout; call it with no bytes
    // too, so that such a key is not held longer.
    std::string filter(std::string_view bytes);

    // Reads until every attributes answer asked for has come, at most for
    // `bound`; the bytes that are not answers are returned, in order.
    std::string wait_for_attributes(std::chrono::milliseconds bound);

    // Reads and drops what comes until every attributes answer asked for
    // has come, at most until exit_answer_wait_ms after the query. No
    // allocation.
    void discard_answers() noexcept;

    const terminal_answers& answers() const { return reader_.answers(); }

    // True once after the answers changed: the output may be decided
    // again with them.
    bool take_changed()
    {
        bool changed = changed_;
        changed_ = false;
        return changed;
    }

private:
    using clock = std::chrono::steady_clock;

    int fd_;
    int attributes_asked_ = 0;
    bool sent_ = false, changed_ = false;
    clock::time_point sent_at_{}, held_since_{};
    terminal_reply_reader reader_;
};

}  // namespace virtual_pc
