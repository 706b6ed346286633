// Inside tmux: what tmux says of this pane and of the terminal it is shown
// on, asked of the tmux server with `tmux display-message` in a child of
// our own (tmux(1), FORMATS): whether it passes wrapped sequences on
// (allow-passthrough), where the pane lies in the outer terminal (what
// passes through is drawn at the outer terminal's cursor), and the client's
// features (RGB, or Tc: it takes 24-bit colour).
//
// The child is started at once and its answer read without waiting, so
// that the first screen need not wait for a process to run: the answer
// decides the output again when it comes. Any failure counts as no.
#pragma once
#include <sys/types.h>

#include <string>

#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"

namespace virtual_pc {

class tmux_question {
public:
    tmux_question();
    ~tmux_question();
    tmux_question(const tmux_question&) = delete;
    tmux_question& operator=(const tmux_question&) = delete;

    // Reads what has come; once the answer is whole, writes it into id and
    // gives true (once).
    bool poll(terminal_identity& id);
    bool finished() const { return out_ < 0; }

private:
    void finish(terminal_identity& id);

    pid_t child_ = -1;
    int out_ = -1;
    std::string answer_;
};

// The answer's text, "ALLOW LEFT TOP FEATURES", into id.
void take_tmux_answer(const std::string& answer, terminal_identity& id);

}  // namespace virtual_pc
