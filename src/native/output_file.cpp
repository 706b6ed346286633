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

// The temporary files in use, where a fatal signal's handler can reach
// them without allocating: the folder's descriptor and the name in it. A
// slot is written only while the signals are held. Unpacking a picture
// makes twelve at once.
constexpr int temporary_slots = 32;
struct temporary_name {
    std::atomic<int> folder_fd{-1};  // -1: the slot is free
    char name[NAME_MAX + 1];
};
temporary_name temporaries[temporary_slots];

void unlink_temporaries()
{
    for (auto& t : temporaries) {
        const int folder = t.folder_fd.load();
        if (folder >= 0) ::unlinkat(folder, t.name, 0);
    }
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

// The system's text for a failure to make the temporary; a refusal says it
// is the folder's, since the file itself may well be writable.
std::string creation_failure(int error, const std::string& folder_name)
{
    if (error == EACCES || error == EPERM || error == EROFS)
        return std::string(std::strerror(error)) + ": the folder " + folder_name + " does not let a file be made in it";
    return std::strerror(error);
}

// Makes ".NAME.XXXXXX" in the folder, exclusively, with mode (the kernel
// takes the umask off), and keeps its name in a free slot. The slot, or -1
// with errno set.
int make_temporary(int folder_fd, const std::string& name, mode_t mode, int& fd)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // ".", the name (cut to fit), "." and six letters stay one file name.
    const std::string base = "." + name.substr(0, NAME_MAX - 8) + ".";
    signals_held held;
    int slot = -1;
    for (int i = 0; i < temporary_slots && slot < 0; ++i)
        if (temporaries[i].folder_fd.load() < 0) slot = i;
    if (slot < 0) {
        errno = EMFILE;
        return -1;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6];
        if (::getrandom(random, sizeof random, 0) != (ssize_t)sizeof random) return -1;
        std::string temporary = base;
        for (unsigned char r : random) temporary += letters[r % (sizeof letters - 1)];
        fd = ::openat(folder_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd >= 0) {
            std::memcpy(temporaries[slot].name, temporary.c_str(), temporary.size() + 1);
            temporaries[slot].folder_fd.store(folder_fd);
            return slot;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

void forget_temporary(int slot, bool remove)
{
    signals_held held;
    if (remove) ::unlinkat(temporaries[slot].folder_fd.load(), temporaries[slot].name, 0);
    temporaries[slot].folder_fd.store(-1);
}

// Gives the new file the replaced one's owner and group where that is
// allowed, then its mode; setuid and setgid only with the owner and group
// they belong to. The order matters: a change of owner clears both bits.
void keep_what_the_file_was(int fd, const struct stat& old)
{
    bool owner_kept = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    bool group_kept = owner_kept || ::fchown(fd, (uid_t)-1, old.st_gid) == 0;
    if (!owner_kept) {
        struct stat now {};
        owner_kept = ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid;
    }
    mode_t mode = old.st_mode & 07777;
    if (!owner_kept) mode &= ~mode_t(S_ISUID);
    if (!group_kept) mode &= ~mode_t(S_ISGID);
    ::fchmod(fd, mode);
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
            return std::unique_ptr<output_file>(new output_file(fd, -1, path, -1));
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
    const std::string folder = folder_of(target);
    const int folder_fd = open_folder(folder);
    if (folder_fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    auto file = open_in(folder_fd, folder, file_name_of(target), reason);
    ::close(folder_fd);
    return file;
}

std::unique_ptr<output_file> output_file::open_in(int folder_fd, const std::string& folder_name,
                                                  const std::string& name, std::string& reason)
{
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        reason = "it names no file";
        return nullptr;
    }
    struct stat old {};
    const bool replacing = ::fstatat(folder_fd, name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
    if (!replacing && errno != ENOENT) {
        reason = std::strerror(errno);
        return nullptr;
    }
    if (replacing && !S_ISREG(old.st_mode)) {
        reason = S_ISLNK(old.st_mode)   ? "it is a symbolic link, which is not followed inside a folder"
                 : S_ISDIR(old.st_mode) ? "it is a folder"
                                        : "it is not a regular file";
        return nullptr;
    }
    const int own_folder_fd = ::fcntl(folder_fd, F_DUPFD_CLOEXEC, 0);
    if (own_folder_fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    // Any fatal signal from here on takes the temporary file with it.
    catch_ending_signals();
    add_hasty_cleanup(unlink_temporaries);
    int fd = -1;
    const int slot = make_temporary(own_folder_fd, name, replacing ? old.st_mode & 0777 : 0666, fd);
    if (slot < 0) {
        reason = creation_failure(errno, folder_name);
        ::close(own_folder_fd);
        return nullptr;
    }
    if (replacing) keep_what_the_file_was(fd, old);
    return std::unique_ptr<output_file>(new output_file(fd, own_folder_fd, name, slot));
}

output_file::output_file(int fd, int folder_fd, std::string name, int temporary_slot)
    : fd_(fd),
      folder_fd_(folder_fd),
      name_(std::move(name)),
      temporary_slot_(temporary_slot),
      direct_(temporary_slot < 0)
{
}

output_file::~output_file()
{
    abandon();
    if (folder_fd_ >= 0) ::close(folder_fd_);
}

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

bool output_file::finish(std::string& reason)
{
    if (!finished_) {
        finished_ = true;
        if (fd_ < 0) {
            if (reason_.empty()) reason_ = "the file was already closed";
        } else {
            if (reason_.empty() && !direct() && ::fsync(fd_) != 0) fail();
            const int fd = fd_;
            fd_ = -1;
            if (::close(fd) != 0) fail();
        }
    }
    reason = reason_;
    return reason_.empty();
}

bool output_file::commit(std::string& reason)
{
    finish(reason);
    if (temporary_slot_ < 0) {
        reason = reason_;
        return reason_.empty();
    }
    if (reason_.empty()) {
        // Whatever took the name meanwhile is replaced only if it is a
        // regular file too.
        struct stat now {};
        if (::fstatat(folder_fd_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(now.st_mode))
            reason_ = "it is no longer a regular file";
    }
    bool keep = reason_.empty();
    {
        signals_held held;
        if (keep && ::renameat(folder_fd_, temporaries[temporary_slot_].name, folder_fd_, name_.c_str()) != 0) {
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

int open_folder(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
#endif
    return fd;
}

bool write_whole_file(const std::string& path, std::string_view bytes, std::string& reason)
{
    auto file = output_file::open(path, reason);
    if (!file) return false;
    file->write(bytes);
    return file->commit(reason);
}

}  // namespace native
