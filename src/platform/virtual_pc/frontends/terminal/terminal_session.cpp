#include "platform/virtual_pc/frontends/terminal/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "native/signals.h"
#include "native/whole_writes.h"

namespace virtual_pc::terminal_session {

namespace {

// Written when the screen is given back: resets colours, shows the cursor
// and leaves the alternate screen. On the way out in haste a write may have
// been cut anywhere, so that first ends any string sequence it left open
// (ST) and synchronized output; on the orderly way every write was whole,
// and those closers would reach the terminal as stray bytes.
constexpr char screen_restore[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char screen_restore_in_haste[] = "\x1b\\\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char screen_enter[] = "\x1b[?1049h\x1b[?25l\x1b[2J";

// Program-wide so that a signal handler can reach it; written only while
// the session is not claimed.
struct state {
    int fd = -1;
    termios saved{};
    termios raw{};
    bool screen = false;
};
state session;
volatile sig_atomic_t is_claimed = 0;
volatile sig_atomic_t stop_asked = 0;
volatile sig_atomic_t continued = 0;

void on_stop(int) { stop_asked = 1; }
void on_continue(int) { continued = 1; }

// Async-signal-safe: no allocation, only tcsetattr and write.
template <std::size_t n>
void give_back(int tcsa, const char (&restore)[n])
{
    if (!is_claimed) return;
    is_claimed = 0;
    if (session.screen) (void)native::write_whole(session.fd, {restore, n - 1});
    ::tcsetattr(session.fd, tcsa, &session.saved);
}

void give_back() { give_back(TCSADRAIN, screen_restore); }

void give_back_in_haste()
{
    int saved_errno = errno;
    give_back(TCSANOW, screen_restore_in_haste);
    errno = saved_errno;
}

void take()
{
    is_claimed = 1;
    ::tcsetattr(session.fd, TCSADRAIN, &session.raw);
    if (session.screen) (void)native::write_whole(session.fd, {screen_enter, sizeof screen_enter - 1});
}

}  // namespace

bool claim(int fd, use how)
{
    if (is_claimed) return true;
    termios current{};
    if (::tcgetattr(fd, &current) != 0) return false;
    session.fd = fd;
    session.saved = current;
    session.screen = how == use::screen;

    termios raw = current;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    // A screen is drawn with explicit cursor moves; text written while only
    // the keys are taken keeps the terminal's own newline handling.
    if (session.screen) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    session.raw = raw;

    native::catch_ending_signals();
    native::add_hasty_cleanup(give_back_in_haste);
    // A shell without job control starts its jobs with SIGTSTP ignored:
    // then there is no stopping.
    stop_asked = 0;
    continued = 0;
    if (!native::was_ignored(SIGTSTP)) native::set_signal_handler(SIGTSTP, on_stop);
    native::set_signal_handler(SIGCONT, on_continue);
    take();
    return true;
}

void release()
{
    if (!is_claimed) return;
    give_back();
    native::remove_hasty_cleanup(give_back_in_haste);
    if (!native::was_ignored(SIGTSTP)) native::set_signal_handler(SIGTSTP, nullptr);
    native::set_signal_handler(SIGCONT, nullptr);
}

bool claimed() { return is_claimed != 0; }

bool stop_or_continue_pending() { return is_claimed && (stop_asked || continued); }

bool take_stop_and_continue()
{
    if (!is_claimed) return false;
    if (stop_asked) {
        stop_asked = 0;
        give_back();
        // Stopped here by the signal's own action, as the shell expects.
        native::set_signal_handler(SIGTSTP, nullptr);
        ::raise(SIGTSTP);
        native::set_signal_handler(SIGTSTP, on_stop);
        continued = 0;
        take();
        return true;
    }
    if (continued) {
        // Stopped by SIGSTOP, which cannot be seen: whatever happened to the
        // terminal meanwhile, take it again.
        continued = 0;
        take();
        return true;
    }
    return false;
}

}  // namespace virtual_pc::terminal_session
