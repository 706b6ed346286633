#include "folder_output.h"

#include "failure.h"

#include "native/output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace pack {

namespace {

// The folder, open for the life of the object; made here if it was
// missing, and then removed again unless kept.
class folder_held {
public:
    explicit folder_held(const std::string& path) : path_(path)
    {
        made_ = ::mkdir(path.c_str(), 0777) == 0;
        if (!made_ && (errno == EACCES || errno == EPERM || errno == EROFS)) {
            // The refusal is the containing folder's, not the new one's.
            std::string parent = std::filesystem::path(path).parent_path();
            if (parent.empty()) parent = ".";
            throw failure(status_write_failed, path + ": cannot make directory: " + std::strerror(errno) +
                                                   ": the folder " + parent + " does not let a folder be made in it");
        }
        if (!made_ && errno != EEXIST) fail_with_errno(status_write_failed, path, "cannot make directory");
        fd_ = native::open_folder(path);
        if (fd_ < 0) {
            if (errno == ENOENT) errno = ENOTDIR;  // a link to nothing took the name
            fail_with_errno(status_write_failed, path, "cannot make directory");
        }
    }
    ~folder_held()
    {
        if (made_ && !kept_) {
            for (const std::string& name : placed_) ::unlinkat(fd_, name.c_str(), 0);
            ::rmdir(path_.c_str());
        }
        ::close(fd_);
    }
    folder_held(const folder_held&) = delete;
    folder_held& operator=(const folder_held&) = delete;

    int fd() const { return fd_; }
    void placed(const std::string& name) { placed_.push_back(name); }
    void keep() { kept_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool made_ = false, kept_ = false;
    std::vector<std::string> placed_;  // names already given to their files
};

}  // namespace

void write_files_together(const std::string& folder, const std::vector<named_file>& files)
{
    folder_held held(folder);
    const auto cannot_write = [&](const std::string& name, const std::string& reason) {
        throw failure(status_write_failed, folder + "/" + name + ": cannot write: " + reason);
    };
    std::vector<std::unique_ptr<native::output_file>> outputs;
    std::string reason;
    for (const auto& [name, data] : files) {
        outputs.push_back(native::output_file::open_in(held.fd(), folder, name, reason));
        if (!outputs.back()) cannot_write(name, reason);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const bytes& data = files[i].second;
        outputs[i]->write(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
        if (!outputs[i]->finish(reason)) cannot_write(files[i].first, reason);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!outputs[i]->commit(reason)) cannot_write(files[i].first, reason);
        held.placed(files[i].first);
    }
    held.keep();
}

}  // namespace pack
