#include "failure.h"

#include <cerrno>
#include <cstring>

namespace pack {

void fail_with_errno(int status, const std::string& path, const std::string& what)
{
    const int saved = errno;
    throw failure(status, path + ": " + what + ": " + std::strerror(saved));
}

}  // namespace pack
