#include "native/whole_writes.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace native {

bool write_whole(int fd, std::string_view data)
{
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written > 0) {
            data.remove_prefix(static_cast<std::size_t>(written));
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            int ready = ::poll(&p, 1, 1000);
            if (ready < 0 && errno == EINTR) continue;
            if (ready > 0 && !(p.revents & (POLLERR | POLLHUP | POLLNVAL))) continue;
            if (ready == 0) errno = EAGAIN;
            else if (ready > 0) errno = EPIPE;
            return false;
        }
        if (written == 0) errno = EIO;
        return false;
    }
    return true;
}

}  // namespace native
