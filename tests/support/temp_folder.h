// A folder of its own under the system's temporary folder, removed with
// everything in it when the test is done with it.
#pragma once
#include <string>
#include <vector>

namespace plovent_test {

class temp_folder {
public:
    temp_folder();  // throws std::runtime_error when no folder can be made
    ~temp_folder();
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    std::vector<std::string> names() const;  // what the folder holds, sorted

private:
    std::string path_;
};

// A file's bytes, or "" when it cannot be read.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace plovent_test
