/*
 * Moves bytes to and from a terminal descriptor, blocking or not, and reports the outcome as ok,
 * nothing or gone. Writing goes on until all the data is out or the descriptor fails; reading
 * takes only what is already there.
 */
#include "platform/virtual_pc/frontends/terminal_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace virtual_pc {

io_result write_terminal(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t w = ::write(fd, data.data(), data.size());
        if (w > 0) {
            data.remove_prefix(static_cast<std::size_t>(w));
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            // The one-second limit is for each wait, not the whole write; if no room appears by
            // then, the terminal counts as gone.
            if (::poll(&p, 1, 1000) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return io_result::gone;
            continue;
        }
        return io_result::gone;
    }
    return io_result::ok;
}

io_result read_terminal(int fd, std::string& into)
{
    io_result result = io_result::nothing;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return result;
        if (p.revents & POLLNVAL) return io_result::gone;
        char buffer[256];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            result = io_result::ok;
            // A short read ends the call; a full buffer may mean more is waiting, so 300 bytes
            // come as 256 and then 44.
            if (static_cast<std::size_t>(n) < sizeof buffer) return result;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return result;
        return io_result::gone;  // 0: end of input; EIO: the terminal hung up
    }
}

}  // namespace virtual_pc
