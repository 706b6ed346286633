// Asking the terminal what it can do, and reading its answers.
//
// At start the terminal is sent a few queries: a kitty graphics query, the
// sixel colour registers (XTSMGRAPHICS: the current count and the most it
// allows), the terminal's name and version (XTVERSION) and, last, Primary
// Device Attributes. Terminals answer in order and every terminal answers
// the attributes, so that answer closes the query: whatever has not come
// by then will not come. A terminal that answers nothing is given up on
// after a short deadline.
//
// The answers are taken out of the input here, before the key decoder sees
// it. Until the attributes' answer (or the deadline) everything read is
// the terminal's: a garbled answer must not turn into keys, and nobody
// types in the first milliseconds. After it, for a while, answers that
// come late or twice are still taken out, and everything else (keys) is
// handed on.
#pragma once
#include <string>
#include <string_view>

namespace virtual_pc {

// What the terminal said about itself. -1: it did not say.
struct terminal_answers {
    bool answered = false;        // the attributes came: the query is over
    bool sixels = false;          // attribute 4 in the attributes
    int sixel_registers = -1;     // colour registers in use
    int sixel_registers_max = -1; // the most it allows
    bool kitty_images = false;    // the kitty graphics query was answered OK
    std::string version;          // XTVERSION's text, as "XTerm(379)"
    friend bool operator==(const terminal_answers&, const terminal_answers&) = default;
};

// The queries, in one write. `graphics` false leaves out all but the
// attributes, for terminals known to show unknown sequences as text.
std::string terminal_queries(bool graphics);

// How long to wait for the attributes' answer after the queries went out:
// a terminal on this machine answers within a millisecond or two, and the
// first screen must follow within 20 ms of the start. A terminal farther
// away (over a network) is decided without its answers.
inline constexpr int reply_deadline_ms = 5;
// How long after the deadline answers that come late or twice are still
// taken out of the input.
inline constexpr int late_reply_ms = 1000;

// Most bytes one answer may take (a version text, say); a longer one is
// taken as garbage and dropped.
inline constexpr std::size_t reply_max_bytes = 256;

class terminal_reply_reader {
public:
    // Reads the answers in bytes. Before the attributes' answer nothing is
    // handed on; after it (or with `late`: the deadline passed) every byte
    // that is not part of an answer is appended to `other`, in order. An
    // answer cut at the end of bytes is kept until more come.
    void feed(std::string_view bytes, std::string& other, bool late = false);

    // The query is over: an answer still unfinished is dropped.
    void drop_unfinished() { pending_.clear(); }

    const terminal_answers& answers() const { return answers_; }
    bool done() const { return answers_.answered; }

private:
    // Where a sequence that may be an answer starts, waiting for its end.
    std::string pending_;
    terminal_answers answers_;
    int register_answers_ = 0;
};

}  // namespace virtual_pc
