/*
 * Opens a pseudo-terminal with fixed line-editing settings and a given window size, so that a test
 * does not depend on the terminal it was started from.
 */
#include "pseudo_terminal.h"

namespace plovent_test {

// A cooked terminal as a user's shell leaves it.
termios usual_terminal()
{
    termios t{};
    t.c_iflag = ICRNL | IXON | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
    t.c_cflag = CS8 | CREAD | B38400;
    t.c_cc[VINTR] = 3;
    t.c_cc[VQUIT] = 28;
    t.c_cc[VERASE] = 127;
    t.c_cc[VKILL] = 21;
    t.c_cc[VEOF] = 4;
    t.c_cc[VSUSP] = 26;
    t.c_cc[VMIN] = 1;
    return t;
}

bool open_pseudo_terminal(int& master, int& slave, int columns, int rows, int cell_width, int cell_height)
{
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    // Pixel sizes are for the whole window: 80 columns of 10 pixels give 800, and a cell size of 0
    // gives 0, meaning no pixel size is told.
    ws.ws_xpixel = static_cast<unsigned short>(columns * cell_width);
    ws.ws_ypixel = static_cast<unsigned short>(rows * cell_height);
    termios t = usual_terminal();
    if (::openpty(&master, &slave, nullptr, &t, &ws) != 0) return false;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return true;
}

}  // namespace plovent_test
