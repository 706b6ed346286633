/*
 * Drains input in 256-byte chunks, polling with a zero timeout before each read so an idle
 * terminal doesn't block the caller; output goes whole through native::write_whole.
 */
#include "platform/virtual_pc/frontends/terminal/terminal_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "native/whole_writes.h"

namespace virtual_pc {

io_result write_terminal(int fd, std::string_view data)
{
    return native::write_whole(fd, data) ? io_result::ok : io_result::gone;
}

io_result read_terminal(int fd, std::string& into)
{
    io_result result = io_result::nothing;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = ::poll(&p, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return result;
        // POLLHUP and POLLERR go on to read(), so bytes still queued are taken first.
        if (p.revents & POLLNVAL) return io_result::gone;
        char buffer[256];
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            result = io_result::ok;
            // A full buffer may mean more: 300 waiting bytes take two passes, 256 then 44.
            if (static_cast<std::size_t>(n) < sizeof buffer) return result;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return result;
        // Bytes appended by earlier passes stay in `into`, even with this result.
        return io_result::gone;  // 0: end of input; EIO: the terminal hung up
    }
}

}  // namespace virtual_pc
