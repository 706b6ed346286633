#include "platform/virtual_pc/frontends/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "native/whole_writes.h"

namespace virtual_pc::terminal_session {

namespace {

// SIGPIPE is not among them: a terminal never raises it, and the program
// may have chosen to ignore it for its redirected streams.
constexpr int guarded_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int guarded_count = sizeof guarded_signals / sizeof guarded_signals[0];

// Written when the screen is given back. It first ends any string sequence
// an interrupted write may have left open (ST), ends synchronized output,
// resets colours, shows the cursor and leaves the alternate screen.
constexpr char screen_restore[] = "\x1b\\\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char screen_enter[] = "\x1b[?1049h\x1b[?25l\x1b[2J";

// Program-wide so that a signal handler can reach it; written only while
// no guarded signal can be handled (before the handlers go in, after they
// come out).
struct state {
    int fd = -1;
    termios saved{};
    bool screen = false;
    struct sigaction previous[guarded_count]{};
};
state session;
volatile sig_atomic_t is_claimed = 0;

// Async-signal-safe: no allocation, only tcsetattr and write.
void give_back(int tcsa)
{
    if (!is_claimed) return;
    is_claimed = 0;
    if (session.screen) (void)native::write_whole(session.fd, {screen_restore, sizeof screen_restore - 1});
    ::tcsetattr(session.fd, tcsa, &session.saved);
}

void on_fatal_signal(int sig)
{
    int saved_errno = errno;
    give_back(TCSANOW);
    for (int i = 0; i < guarded_count; ++i) {
        if (guarded_signals[i] == sig) {
            sigaction(sig, &session.previous[i], nullptr);
            break;
        }
    }
    errno = saved_errno;
    // The signal is blocked while this handler runs: it is delivered again,
    // to the previous handler or the default action, on return.
    raise(sig);
}

}  // namespace

namespace {

// The saved settings with what `how` turns off.
termios taken(const termios& saved, use how)
{
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (how == use::answers) return raw;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // A screen is drawn with explicit cursor moves; text written while only
    // the keys are taken keeps the terminal's own newline handling.
    if (how == use::screen) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    return raw;
}

use claimed_for = use::answers;

}  // namespace

bool claim(int fd, use how)
{
    if (is_claimed) {
        // Taken for the answers only: now for the keys or the screen.
        if (claimed_for == use::answers && how != use::answers && fd == session.fd) {
            claimed_for = how;
            session.screen = how == use::screen;
            termios raw = taken(session.saved, how);
            ::tcsetattr(fd, TCSANOW, &raw);
            if (session.screen) (void)native::write_whole(fd, {screen_enter, sizeof screen_enter - 1});
        }
        return true;
    }
    termios current{};
    if (::tcgetattr(fd, &current) != 0) return false;
    session.fd = fd;
    session.saved = current;
    session.screen = how == use::screen;
    claimed_for = how;

    struct sigaction action{};
    action.sa_handler = on_fatal_signal;
    sigemptyset(&action.sa_mask);
    for (int s : guarded_signals) sigaddset(&action.sa_mask, s);
    for (int i = 0; i < guarded_count; ++i) sigaction(guarded_signals[i], &action, &session.previous[i]);

    termios raw = taken(current, how);
    is_claimed = 1;
    ::tcsetattr(fd, TCSADRAIN, &raw);
    if (session.screen) (void)native::write_whole(fd, {screen_enter, sizeof screen_enter - 1});
    return true;
}

void release()
{
    if (!is_claimed) return;
    give_back(TCSADRAIN);
    for (int i = 0; i < guarded_count; ++i) sigaction(guarded_signals[i], &session.previous[i], nullptr);
}

bool claimed() { return is_claimed != 0; }

}  // namespace virtual_pc::terminal_session
