#include "native/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "native/signals.h"
#include "native/whole_writes.h"

namespace native {
namespace {

// The names of the temporary files in use, where a fatal signal's handler
// can reach them without allocating. A slot is written only while the
// signals are held.
constexpr int temporary_slots = 4;
struct temporary_name {
    std::atomic<bool> in_use{false};
    char path[PATH_MAX + 1];
};
temporary_name temporaries[temporary_slots];

void unlink_temporaries()
{
    for (auto& t : temporaries)
        if (t.in_use.load()) ::unlink(t.path);
}

std::string folder_of(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string file_name_of(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Makes ".NAME.XXXXXX" beside target, exclusively, with mode (the kernel
// takes the umask off), and keeps its name in a free slot. The slot, or -1
// with errno set.
int make_temporary(const std::string& target, mode_t mode, int& fd)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string base = folder_of(target) + "/." + file_name_of(target) + ".";
    if (base.size() + 6 > PATH_MAX) {
        errno = ENAMETOOLONG;
        return -1;
    }
    signals_held held;
    int slot = -1;
    for (int i = 0; i < temporary_slots && slot < 0; ++i)
        if (!temporaries[i].in_use.load()) slot = i;
    if (slot < 0) {
        errno = EMFILE;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != (ssize_t)sizeof random) return -1;
        std::string name = base;
        for (unsigned char r : random) name += letters[r % (sizeof letters - 1)];
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            std::memcpy(temporaries[slot].path, name.c_str(), name.size() + 1);
            temporaries[slot].in_use.store(true);
            return slot;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void forget_temporary(int slot, bool remove)
{
    signals_held held;
    if (remove) ::unlink(temporaries[slot].path);
    temporaries[slot].in_use.store(false);
}

}  // namespace

std::unique_ptr<output_file> output_file::open(const std::string& path, std::string& reason)
{
    if (path.empty()) {
        reason = "the file name is empty";
        return nullptr;
    }
    struct stat found {};
    std::string target = path;
    mode_t mode = 0666;
    if (::stat(path.c_str(), &found) == 0) {
        if (S_ISDIR(found.st_mode)) {
            reason = "it is a folder";
            return nullptr;
        }
        if (S_ISCHR(found.st_mode) || S_ISFIFO(found.st_mode)) {
            int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0) {
                reason = std::strerror(errno);
                return nullptr;
            }
            return std::unique_ptr<output_file>(new output_file(fd, path, -1));
        }
        if (!S_ISREG(found.st_mode)) {
            reason = "it is neither a regular file nor a character device or FIFO";
            return nullptr;
        }
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) {
            reason = std::strerror(errno);
            return nullptr;
        }
        target = resolved;
        std::free(resolved);
        mode = found.st_mode & 0777;
    } else if (errno != ENOENT) {
        reason = std::strerror(errno);
        return nullptr;
    } else if (::lstat(path.c_str(), &found) == 0) {
        reason = "it is a symbolic link to nothing";
        return nullptr;
    } else if (path.back() == '/') {
        reason = "it names no file";
        return nullptr;
    }

    // Any fatal signal from here on takes the temporary file with it.
    catch_ending_signals();
    add_hasty_cleanup(unlink_temporaries);
    int fd = -1;
    int slot = make_temporary(target, mode, fd);
    if (slot < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // An existing file keeps its mode, whatever the umask.
    if (mode != 0666) ::fchmod(fd, mode);
    return std::unique_ptr<output_file>(new output_file(fd, std::move(target), slot));
}

output_file::output_file(int fd, std::string target, int temporary_slot)
    : fd_(fd), target_(std::move(target)), temporary_slot_(temporary_slot), direct_(temporary_slot < 0)
{
}

output_file::~output_file() { abandon(); }

void output_file::fail()
{
    if (reason_.empty()) reason_ = std::strerror(errno);
}

bool output_file::write(std::string_view bytes)
{
    if (fd_ < 0 || !reason_.empty()) return false;
    if (native::write_whole(fd_, bytes)) return true;
    fail();
    return false;
}

bool output_file::commit(std::string& reason)
{
    if (fd_ < 0) {
        reason = reason_.empty() ? "the file was already closed" : reason_;
        return false;
    }
    if (reason_.empty() && !direct() && ::fsync(fd_) != 0) fail();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail();
    if (reason_.empty() && !direct()) {
        // Whatever took the name meanwhile is replaced only if it is a
        // regular file too.
        struct stat now {};
        if (::lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) reason_ = "it is no longer a regular file";
    }
    if (temporary_slot_ >= 0) {
        bool keep = reason_.empty();
        signals_held held;
        if (keep && ::rename(temporaries[temporary_slot_].path, target_.c_str()) != 0) {
            fail();
            keep = false;
        }
        forget_temporary(temporary_slot_, !keep);
        temporary_slot_ = -1;
    }
    reason = reason_;
    return reason_.empty();
}

void output_file::abandon() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (temporary_slot_ >= 0) {
        forget_temporary(temporary_slot_, true);
        temporary_slot_ = -1;
    }
}

bool write_whole_file(const std::string& path, std::string_view bytes, std::string& reason)
{
    auto file = output_file::open(path, reason);
    if (!file) return false;
    file->write(bytes);
    return file->commit(reason);
}

}  // namespace native
