// Whether two names are one file: the device and inode each finally names,
// symbolic links followed, so a link or a hard link to a file is that file.
#pragma once
#include <string>

namespace native {

// False when either name names nothing.
bool same_file(const std::string& a, const std::string& b);

}  // namespace native
