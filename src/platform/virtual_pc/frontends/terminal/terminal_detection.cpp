#include "platform/virtual_pc/frontends/terminal/terminal_detection.h"

#include <chafa.h>
#include <curses.h>
#include <term.h>

#include <string_view>
#include <vector>

namespace virtual_pc {

namespace {

std::string_view value_of(const terminal_environment& env, std::string_view name)
{
    for (std::string_view entry : env.identity)
        if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=')
            return entry.substr(name.size() + 1);
    return {};
}

// The pixels of the terminal tmux runs in, as the variables it left in
// tmux's environment tell (tmux sets TERM and TERM_PROGRAM itself).
std::optional<terminal_pixels> outer_pixels(const terminal_environment& env)
{
    if (!value_of(env, "KITTY_WINDOW_ID").empty()) return terminal_pixels::kitty;
    if (value_of(env, "LC_TERMINAL") == "iTerm2") return terminal_pixels::iterm;
    if (!value_of(env, "MLTERM").empty()) return terminal_pixels::sixels;
    return std::nullopt;
}

int terminfo_colours(const std::string& term)
{
    // No output is made (fd -1 would query stdout's size, so the terminal
    // is not consulted at all).
    int err = 0, colours = -1;
    if (!term.empty() && setupterm(term.c_str(), -1, &err) == OK) {
        colours = tigetnum(const_cast<char*>("colors"));
        del_curterm(cur_term);
    }
    return colours;
}

}  // namespace

terminal_detection detect_terminal(const terminal_environment& env)
{
    std::vector<gchar*> envp;
    for (const std::string& entry : env.identity) envp.push_back(const_cast<gchar*>(entry.c_str()));
    envp.push_back(nullptr);
    ChafaTermDb* db = chafa_term_db_get_default();
    ChafaTermInfo* info = chafa_term_db_detect(db, envp.data());

    terminal_detection out;
    terminal_identity& id = out.identity;
    id.has_kitty = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1);
    id.has_iterm = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE);
    id.has_sixels = chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS);
    id.term = env.term;
    id.colorterm = env.colorterm;
    id.term_colours = terminfo_colours(env.term);
    if (env.in_tmux) id.multiplexer = terminal_multiplexer::tmux;
    else if (env.in_screen) id.multiplexer = terminal_multiplexer::screen;
    if (id.multiplexer == terminal_multiplexer::tmux) {
        id.outer_pixels = outer_pixels(env);
        out.tmux = std::make_shared<tmux_question>();
    }

    // Whatever the chosen output needs and the database does not know this
    // terminal to have (colours decided from COLORTERM and terminfo, an
    // image protocol asked for by the override or found by the queries).
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(info, fallback);
    chafa_term_info_unref(fallback);
    out.sequences = term_info_handle(info, chafa_term_info_unref);
    return out;
}

}  // namespace virtual_pc
