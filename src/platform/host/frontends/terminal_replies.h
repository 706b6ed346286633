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
// it: bytes that are not an answer (keys typed meanwhile) are handed on.
#pragma once
#include <string>
#include <string_view>

namespace vpc {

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

// How long to wait for the attributes' answer after the queries went out.
inline constexpr int reply_deadline_ms = 8;
// How long answers that missed the deadline are still looked for.
inline constexpr int late_reply_ms = 3000;

// Most bytes one answer may take (a version text, say); a longer one is
// taken as garbage and dropped.
inline constexpr std::size_t reply_max_bytes = 256;

class terminal_reply_reader {
public:
    // Takes the answers out of bytes, appending every other byte to
    // `other` in order. An answer cut at the end of bytes is kept until
    // more come (see flush), except when `late`: then the answers still
    // on their way after the deadline are taken out only where whole
    // (terminals send each in one write), so that no key is held back.
    // After the attributes, nothing more is taken.
    void feed(std::string_view bytes, std::string& other, bool late = false);

    // The query is given up on: an answer still unfinished is handed on.
    void flush(std::string& other);

    const terminal_answers& answers() const { return answers_; }
    bool done() const { return answers_.answered; }

private:
    // Where a sequence that may be an answer starts, waiting for its end.
    std::string pending_;
    terminal_answers answers_;
    int register_answers_ = 0;
};

}  // namespace vpc
