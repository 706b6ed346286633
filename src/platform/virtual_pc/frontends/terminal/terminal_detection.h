// The terminal as its environment describes it, found once for the run:
// chafa's terminal database on the environment (its gaps filled from the
// database's fallback, so every sequence an output mode needs is there),
// terminfo's colour count, and, inside tmux, the question to tmux about
// the pane and the terminal it runs in (answered later).
#pragma once
#include <memory>

#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"
#include "platform/virtual_pc/frontends/terminal/terminal_options.h"
#include "platform/virtual_pc/frontends/terminal/tmux_question.h"

typedef struct ChafaTermInfo ChafaTermInfo;

namespace virtual_pc {

using term_info_handle = std::shared_ptr<ChafaTermInfo>;

struct terminal_detection {
    terminal_identity identity;
    term_info_handle sequences;  // what chafa prints with
    std::shared_ptr<tmux_question> tmux;  // inside tmux: its answer fills in identity
};

terminal_detection detect_terminal(const terminal_environment& env);

}  // namespace virtual_pc
