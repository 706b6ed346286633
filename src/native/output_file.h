// A file the program writes, which appears whole or not at all.
//
// What the name is decides how it is written:
// - a new name, or an existing regular file: the bytes go into a temporary
//   file beside it (".NAME.XXXXXX"), which is renamed over the name only
//   once every byte is written and synced. A new file gets the mode an
//   ordinary create gives (0666 less the umask); an existing file keeps its
//   mode, and its owner and group where the system lets the writer give
//   them (root may; anyone may keep a group of their own), and its setuid
//   and setgid bits with them. The file is replaced, not written through:
//   its other hard links keep the old contents. An unfinished or failed
//   file never takes the name, and the temporary is removed on every way
//   out, a fatal signal included;
// - a symbolic link is followed to the file it finally names, and that file
//   is replaced as above; the link stays. A link to nothing is refused;
// - a character device or a FIFO (/dev/null, /dev/full, a named pipe) is
//   written into directly and never replaced; opening a FIFO waits for its
//   reader;
// - a folder, a block device or a socket is refused.
//
// A name made inside a folder the program was given (open_in) is never
// followed: only a regular file, or nothing, may be there. The folder is
// held open, so the temporary and the rename stay in that folder whatever
// is renamed meanwhile along its path.
#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace native {

class output_file {
public:
    // Null when the file cannot be written, with the reason alone (no
    // path): "it is a folder", or the system's text of the error.
    static std::unique_ptr<output_file> open(const std::string& path, std::string& reason);
    // The file `name` (no slash) in the folder open as folder_fd, which the
    // caller keeps; folder_name is how the folder is named in a reason.
    static std::unique_ptr<output_file> open_in(int folder_fd, const std::string& folder_name, const std::string& name,
                                                std::string& reason);
    ~output_file();  // an uncommitted file is abandoned
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Writes every byte, or keeps the first failure for commit.
    bool write(std::string_view bytes);
    // Syncs and closes the file without giving it the name yet, so that
    // several files can all be made before any takes its name. False, with
    // the reason, when any write, the sync or the close failed.
    bool finish(std::string& reason);
    // Finishes the file if that is not done, then puts it in place. False,
    // with the reason, when that failed; then the name is as it was.
    bool commit(std::string& reason);
    // Throws the unfinished file away (a device just stops being written).
    void abandon() noexcept;

    // True when writing straight into a device or FIFO.
    bool direct() const { return direct_; }

private:
    output_file(int fd, int folder_fd, std::string name, int temporary_slot);
    void fail();

    int fd_;
    int folder_fd_;       // the folder the name is replaced in; -1 when direct
    std::string name_;    // the name replaced in that folder (a link's final file)
    int temporary_slot_;  // where the temporary's name is kept for cleanup; -1 for none
    bool direct_;
    bool finished_ = false;
    std::string reason_;  // the first failure
};

// A descriptor of the folder at path for open_in, or -1 with errno set. A
// folder that may be written in but not listed still gives one where the
// system allows (O_PATH).
int open_folder(const std::string& path);

// The whole of bytes as the file at path, as above. False with the reason
// when it could not be written.
bool write_whole_file(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace native
