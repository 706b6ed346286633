// Asking the terminal what it can do, and reading its answers.
//
// At start the terminal is sent a few queries: a kitty graphics query, the
// sixel colour registers (XTSMGRAPHICS: the current count and the most it
// allows), a 24-bit colour set and read back (DECRQSS of SGR), the
// terminal's name and version (XTVERSION) and, last, Primary Device
// Attributes, which every terminal answers. Nothing waits for them: the
// screen is drawn at once from what the environment says, and each answer
// that comes, in any order, may decide the output again.
//
// The answers are taken out of the input here, before the key decoder sees
// it; every other byte is a key, handed on in the order it came. An answer
// starts as no key does (ESC [ ?, or a DCS, APC, OSC, PM or SOS string), so
// keys typed meanwhile are told apart from it. An answer that goes wrong
// (a stray byte inside, cut short by the next ESC, cancelled, too long) is
// dropped to its end: no byte of it becomes a key.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace virtual_pc {

// What the terminal said about itself. -1: it did not say.
struct terminal_answers {
    bool answered = false;         // the attributes came
    bool sixels = false;           // attribute 4 in the attributes
    int sixel_registers = -1;      // colour registers in use
    int sixel_registers_max = -1;  // the most it allows
    bool kitty_images = false;     // the kitty graphics query was answered OK
    int direct_colour = -1;        // 1: a 24-bit colour read back as set; 0: read back changed
    std::string version;           // XTVERSION's text, as "XTerm(379)"
    friend bool operator==(const terminal_answers&, const terminal_answers&) = default;
};

// The queries, in one write. `graphics` false leaves out all but the
// attributes, for terminals known to show unknown sequences as text.
std::string terminal_queries(bool graphics);

// How long after the queries went out their answers still decide the
// output. Real terminals answer in order within a millisecond or two;
// multiplexers and slow links may take longer, or answer out of order.
inline constexpr int answer_window_ms = 1000;
// How long the way out waits for an answer still to come, so that none of
// it reaches the shell as typed text (a link of up to this round trip).
inline constexpr int exit_answer_wait_ms = 200;

// Most bytes one answer may take (a version text, say); a longer one is
// taken as garbage and dropped to its end.
inline constexpr std::size_t reply_max_bytes = 256;

class terminal_reply_reader {
public:
    // Takes the answers out of bytes; every byte that is no part of an
    // answer is appended to `keys`, in order. An answer cut at the end of
    // bytes is held until more come; so is an ESC, "ESC [" or a string's
    // introducer alone at the end, which may be a key as well as an
    // answer's start (release_lone_start() hands it on). True when the
    // answers changed.
    bool feed(std::string_view bytes, std::string& keys);

    // What is held is a lone start that may be a key: no answer followed
    // it in time, so it is handed on to keys.
    void release_lone_start(std::string& keys);
    bool holds_lone_start() const;

    // The answers are no longer awaited: an answer still unfinished is
    // dropped.
    void drop_unfinished();

    const terminal_answers& answers() const { return answers_; }
    bool done() const { return answers_.answered; }
    // Attributes answers read so far (each query asks for one).
    int attributes_seen() const { return attributes_seen_; }
    // The start of an attributes answer is held (ESC [ ? and digits).
    bool holds_attributes_start() const;

private:
    bool take_answer(std::string_view answer);

    // Where a sequence that may be an answer starts, waiting for its end.
    std::string pending_;
    // Dropping an answer too long to hold, to its end: 0 none, '[' a
    // control sequence, 'P' a string.
    char skipping_ = 0;
    terminal_answers answers_;
    bool version_seen_ = false;
    int register_answers_ = 0, attributes_seen_ = 0;
};

}  // namespace virtual_pc
