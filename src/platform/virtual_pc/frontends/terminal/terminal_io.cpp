#include "platform/virtual_pc/frontends/terminal/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "native/whole_writes.h"

namespace virtual_pc {

io_result write_terminal(int fd, std::string_view data)
{
    return native::write_whole(fd, data) ? io_result::ok : io_result::gone;
}

int open_terminal_nonblocking(int fd)
{
    char path[256];
    if (::ttyname_r(fd, path, sizeof path) != 0) return -1;
    int again;
    do {
        again = ::open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (again < 0 && errno == EINTR);
    if (again < 0) return -1;
    // The same terminal, not another that took its name since.
    struct stat a, b;
    if (::fstat(fd, &a) != 0 || ::fstat(again, &b) != 0 || a.st_rdev != b.st_rdev) {
        ::close(again);
        return -1;
    }
    return again;
}

io_result write_terminal_now(int fd, std::string_view& data)
{
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written > 0) {
            data.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return io_result::ok;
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
            if (static_cast<std::size_t>(n) < sizeof buffer) return result;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return result;
        return io_result::gone;  // 0: end of input; EIO: the terminal hung up
    }
}

}  // namespace virtual_pc
