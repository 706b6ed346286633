// A file the program writes, which appears whole or not at all.
//
// What the name is decides how it is written:
// - a new name, or an existing regular file: the bytes go into a temporary
//   file beside it (".NAME.XXXXXX"), which is renamed over the name only
//   once every byte is written and synced. A new file gets the mode an
//   ordinary create gives (0666 less the umask); an existing file keeps its
//   own mode. An unfinished or failed file never takes the name, and the
//   temporary is removed on every way out, a fatal signal included;
// - a symbolic link is followed to the file it finally names, and that file
//   is replaced as above; the link stays. A link to nothing is refused;
// - a character device or a FIFO (/dev/null, /dev/full, a named pipe) is
//   written into directly and never replaced; opening a FIFO waits for its
//   reader;
// - a folder, a block device or a socket is refused.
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
    ~output_file();  // an uncommitted file is abandoned
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Writes every byte, or keeps the first failure for commit.
    bool write(std::string_view bytes);
    // Puts the file in place. False, with the reason, when any write or the
    // rename failed; then the name is as it was.
    bool commit(std::string& reason);
    // Throws the unfinished file away (a device just stops being written).
    void abandon() noexcept;

    // True when writing straight into a device or FIFO.
    bool direct() const { return direct_; }

private:
    output_file(int fd, std::string target, int temporary_slot);
    void fail();

    int fd_;
    std::string target_;  // the name that is replaced (a link's final file)
    int temporary_slot_;  // where the temporary's name is kept for cleanup; -1 for none
    bool direct_;
    std::string reason_;  // the first failure
};

// The whole of bytes as the file at path, as above. False with the reason
// when it could not be written.
bool write_whole_file(const std::string& path, std::string_view bytes, std::string& reason);

}  // namespace native
