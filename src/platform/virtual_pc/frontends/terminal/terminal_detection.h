// The terminal as its environment describes it, found once for the run:
// chafa's terminal database on the environment (its gaps filled from the
// database's fallback, so every sequence an output mode needs is there),
// terminfo's colour count, and, inside tmux, whether tmux passes pixel
// images on to the terminal it runs in.
#pragma once
#include <memory>

#include "platform/virtual_pc/frontends/terminal/terminal_choice.h"
#include "platform/virtual_pc/frontends/terminal/terminal_options.h"

typedef struct ChafaTermInfo ChafaTermInfo;

namespace virtual_pc {

using term_info_handle = std::shared_ptr<ChafaTermInfo>;

struct terminal_detection {
    terminal_identity identity;
    term_info_handle sequences;  // what chafa prints with
};

terminal_detection detect_terminal(const terminal_environment& env);

}  // namespace virtual_pc
