#include "platform/virtual_pc/machine/host_text_file.h"

#include <cerrno>
#include <unistd.h>

namespace virtual_pc {

std::string host_text_file::to_host(std::string_view dos_text, bool& pending_cr)
{
    std::string out;
    out.reserve(dos_text.size() + 1);
    for (char c : dos_text) {
        if (pending_cr) {
            pending_cr = false;
            if (c != '\n') out += '\r';
        }
        if (c == '\r') pending_cr = true;
        else out += c;
    }
    return out;
}

void host_text_file::write(std::string_view dos_text)
{
    write_all(fd_, to_host(dos_text, pending_cr_));
}

void host_text_file::finish()
{
    if (pending_cr_) write_all(fd_, "\r");
    pending_cr_ = false;
}

void write_all(int fd, std::string_view data)
{
    if (fd < 0) return;
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data.remove_prefix((std::size_t)n);
    }
}

}  // namespace virtual_pc
