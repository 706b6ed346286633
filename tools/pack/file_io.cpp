#include "file_io.h"

#include "failure.h"

#include "native/output_file.h"
#include "native/same_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pack {

input_file::input_file(const std::string& path) : path_(path)
{
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) fail_with_errno(status_bad_input, path, "cannot open");
    if (::fstat(fd_, &info_) != 0) fail_with_errno(status_bad_input, path, "cannot read");
    if (S_ISDIR(info_.st_mode)) {
        errno = EISDIR;
        fail_with_errno(status_bad_input, path, "cannot read");
    }
}

input_file::~input_file() { ::close(fd_); }

std::size_t input_file::read_more(bytes& out, std::size_t count)
{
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

void write_output_file(const std::string& path, const bytes& data)
{
    std::string reason;
    if (!native::write_whole_file(path, std::string_view(reinterpret_cast<const char*>(data.data()), data.size()),
                                  reason))
        throw failure(status_write_failed, path + ": cannot write: " + reason);
}

void refuse_input_as_output(const std::string& output, const std::vector<std::string>& inputs)
{
    for (const std::string& input : inputs)
        if (native::same_file(output, input))
            throw failure(status_bad_input,
                          output + ": the output would replace the input " + input + "; write into another file");
}

}  // namespace pack
