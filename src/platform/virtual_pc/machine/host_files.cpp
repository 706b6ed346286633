// The native build: host files through their file descriptors, opened
// read-only.
#include "platform/virtual_pc/machine/host_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace virtual_pc {

int host_file_open(const char* name)
{
    int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    // A directory is not a file DOS can open.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int host_file_read(int file, void* buffer, std::uint16_t count)
{
    for (;;) {
        ssize_t n = ::read(file, buffer, count);
        if (n >= 0) return (int)n;
        if (errno != EINTR) return -1;
    }
}

void host_file_close(int file) { ::close(file); }

}  // namespace virtual_pc
