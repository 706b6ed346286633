/*
 * Starts a tmux client whose standard output is a pipe, and collects its answer a bit at a time.
 * The constructor spawns the child; each poll() drains what is ready without blocking, and at end
 * of output finish() reaps the child and has the text parsed into the identity. out_ being -1
 * marks both a failed start and a finished question, so later polls give false. The destructor
 * ends a child still running.
 */
#include "platform/virtual_pc/frontends/terminal/tmux_question.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>
#include <vector>

extern char** environ;

namespace virtual_pc {

tmux_question::tmux_question()
{
    int out[2];
    // Close-on-exec keeps both pipe ends out of other programs started; the dup2 below gives the
    // child a standard output without that flag.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>("tmux"), const_cast<char*>("display-message"), const_cast<char*>("-p"),
                    const_cast<char*>("#{allow-passthrough} #{pane_left} #{pane_top} #{client_termfeatures}"), nullptr};
    bool started = posix_spawnp(&child_, "tmux", &actions, nullptr, argv, environ) == 0;
    // Our own write end is closed next in either case: while it stayed open, the pipe would never
    // report end of output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (!started) {
        child_ = -1;
        ::close(out[0]);
        return;
    }
    out_ = out[0];
}

tmux_question::~tmux_question()
{
    if (out_ >= 0) ::close(out_);
    if (child_ > 0) {
        ::kill(child_, SIGTERM);
        // Reaped even after the kill, so no zombie is left; finish() has set child_ to -1 if it
        // already did this.
        while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {}
    }
}

bool tmux_question::poll(terminal_identity& id)
{
    if (out_ < 0) return false;
    for (;;) {
        pollfd p{out_, POLLIN, 0};
        int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[256];
        ssize_t n = ::read(out_, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0 && answer_.size() < 4096) {
            answer_.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // Past the 4096 limit the bytes are still read but thrown away, so the child cannot block
        // on a full pipe and its end is still seen.
        if (n > 0) continue;
        finish(id);  // end of its output (or a read error): the answer is whole
        return true;
    }
}

void tmux_question::finish(terminal_identity& id)
{
    ::close(out_);
    out_ = -1;
    int status = 0;
    pid_t child = child_;
    child_ = -1;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // A child that failed or was killed by a signal leaves id untouched, though poll() still gives
    // true.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) take_tmux_answer(answer_, id);
}

namespace {

// A cell position as tmux gives it: digits only, capped at the largest
// terminal side, so that no arithmetic on it can overflow.
std::optional<int> cell_position(std::string_view text)
{
    constexpr int largest = 65535;
    if (text.empty()) return std::nullopt;
    int n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Capped at every digit: the largest step is 65535 * 10 + 9 = 655359, which fits an int,
        // and 99999 gives 65535.
        n = std::min(n * 10 + (c - '0'), largest);
    }
    return n;
}

}  // namespace

void take_tmux_answer(const std::string& answer, terminal_identity& id)
{
    std::vector<std::string_view> fields;
    std::string_view rest(answer);
    while (fields.size() < 4) {
        std::size_t start = rest.find_first_not_of(" \t\r\n");
        if (start == std::string_view::npos) break;
        rest.remove_prefix(start);
        std::size_t end = std::min(rest.find_first_of(" \t\r\n"), rest.size());
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    // The features may be empty, so three fields do. If the first value is empty instead, " 0 12
    // RGB" puts "RGB" in the place of top, and the digit check rejects it.
    if (fields.size() < 3) return;
    std::optional<int> left = cell_position(fields[1]), top = cell_position(fields[2]);
    if (!left || !top) return;
    std::string_view a = fields[0];
    id.passthrough_allowed = id.outer_pixels && (a == "1" || a == "on" || a == "all");
    id.pane_left = *left;
    id.pane_top = *top;
    std::string_view list = fields.size() > 3 ? fields[3] : std::string_view();
    // An item that ends the list has end == size, so start becomes size + 1 and the loop stops; an
    // empty list makes one harmless pass.
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = std::min(list.find(',', start), list.size());
        std::string_view feature = list.substr(start, end - start);
        if (feature == "RGB" || feature == "Tc") id.outer_direct_colour = true;
        start = end + 1;
    }
}

}  // namespace virtual_pc
