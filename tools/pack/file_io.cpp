#include "file_io.h"

#include "failure.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pack {

namespace {

struct descriptor {
    int fd = -1;
    ~descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string directory_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_name_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Removes the temporary file unless the rename has taken it over.
struct temporary_name {
    std::string path;
    bool kept = false;
    ~temporary_name() {
        if (!kept && !path.empty()) ::unlink(path.c_str());
    }
};

}  // namespace

input_file::input_file(const std::string& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail_with_errno(status_bad_input, path, "cannot open");
    if (::fstat(fd_, &info_) != 0) fail_with_errno(status_bad_input, path, "cannot read");
    if (S_ISDIR(info_.st_mode)) {
        errno = EISDIR;
        fail_with_errno(status_bad_input, path, "cannot read");
    }
}

input_file::~input_file() { ::close(fd_); }

std::size_t input_file::read_more(bytes& out, std::size_t count) {
    const std::size_t before = out.size();
    std::uint8_t chunk[65536];
    while (count > 0) {
        const ssize_t got = ::read(fd_, chunk, std::min(count, sizeof chunk));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail_with_errno(status_bad_input, path_, "cannot read");
        }
        if (got == 0) break;
        out.insert(out.end(), chunk, chunk + got);
        count -= std::size_t(got);
    }
    return out.size() - before;
}

void write_file_atomically(const std::string& path, const bytes& data) {
    if (path.empty() || path.back() == '/') {
        errno = EISDIR;
        fail_with_errno(status_write_failed, path, "cannot write");
    }
    temporary_name temp;
    temp.path = directory_of(path) + "/." + base_name_of(path) + ".XXXXXX";
    descriptor out;
    out.fd = ::mkstemp(temp.path.data());
    if (out.fd < 0) {
        temp.path.clear();
        fail_with_errno(status_write_failed, path, "cannot write");
    }
    // mkstemp makes the file private; give it the mode an ordinary create would.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(out.fd, 0666 & ~mask) != 0) fail_with_errno(status_write_failed, path, "cannot write");

    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t put = ::write(out.fd, data.data() + done, data.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            fail_with_errno(status_write_failed, path, "cannot write");
        }
        done += std::size_t(put);
    }
    if (::fsync(out.fd) != 0) fail_with_errno(status_write_failed, path, "cannot write");
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0) fail_with_errno(status_write_failed, path, "cannot write");
    if (::rename(temp.path.c_str(), path.c_str()) != 0) fail_with_errno(status_write_failed, path, "cannot write");
    temp.kept = true;
}

}  // namespace pack
