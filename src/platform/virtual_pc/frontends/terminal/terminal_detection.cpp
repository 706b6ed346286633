#include "platform/virtual_pc/frontends/terminal/terminal_detection.h"

#include <chafa.h>
#include <curses.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

extern char** environ;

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

// Asks the tmux server of this pane whether it passes wrapped sequences
// on (its allow-passthrough option), and where the pane lies in the outer
// terminal (what passes through is drawn at the outer terminal's cursor).
// Any failure counts as no.
bool tmux_passes_through(terminal_identity& id)
{
    int out[2];
    if (::pipe(out) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>("tmux"), const_cast<char*>("display-message"), const_cast<char*>("-p"),
                    const_cast<char*>("#{allow-passthrough} #{pane_left} #{pane_top}"), nullptr};
    pid_t child = -1;
    bool started = posix_spawnp(&child, "tmux", &actions, nullptr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string answer;
    char buffer[64];
    for (ssize_t n; started && (n = ::read(out[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (started) ::waitpid(child, &status, 0);
    char allowed[16] = {};
    int left = 0, top = 0;
    if (!started || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(answer.c_str(), "%15s %d %d", allowed, &left, &top) != 3)
        return false;
    std::string_view a(allowed);
    if (a != "1" && a != "on" && a != "all") return false;
    id.pane_left = std::max(left, 0);
    id.pane_top = std::max(top, 0);
    return true;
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
        id.passthrough_allowed = id.outer_pixels && tmux_passes_through(id);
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
