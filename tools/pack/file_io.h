// Bounded reads of input files and all-or-nothing writes of output files.
#pragma once
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace pack {

using bytes = std::vector<std::uint8_t>;

// An input file open for reading; a missing, unreadable file or a directory
// is a bad input (status 2). Nothing is read until asked for, so a device
// or a pipe can be given as well as a regular file.
class input_file {
public:
    explicit input_file(const std::string& path);
    ~input_file();
    input_file(const input_file&) = delete;
    input_file& operator=(const input_file&) = delete;

    // Appends up to `count` more bytes to `out`, fewer only at the end of
    // the file; returns how many were appended.
    std::size_t read_more(bytes& out, std::size_t count);

    bool is_regular() const { return S_ISREG(info_.st_mode); }
    std::uint64_t regular_size() const { return std::uint64_t(info_.st_size); }  // for a regular file
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
    struct stat info_ {};
};

// Writes the file whole or not at all (status 1 on failure). A regular
// file is replaced only once every byte is on disk; a link is followed; a
// device or a FIFO (/dev/null) is written into, never replaced.
void write_output_file(const std::string& path, const bytes& data);

// A failure (status 2) when output is one of the inputs (the same file by
// device and inode, through links): replacing it would lose the input.
void refuse_input_as_output(const std::string& output, const std::vector<std::string>& inputs);

}  // namespace pack
