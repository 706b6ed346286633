// How the tool stops on an error: one line for standard error and an exit
// status (2 for bad usage or input, 1 when writing the result fails, 3 when
// memory ran out: neither the input's fault nor the output's).
#pragma once
#include <stdexcept>
#include <string>

namespace pack {

inline constexpr int status_bad_input = 2;
inline constexpr int status_write_failed = 1;
inline constexpr int status_out_of_memory = 3;

struct failure : std::runtime_error {
    int status;
    failure(int exit_status, const std::string& message) : std::runtime_error(message), status(exit_status) {}
};

// "PATH: WHAT: <strerror(errno)>", for an error from a system call.
[[noreturn]] void fail_with_errno(int status, const std::string& path, const std::string& what);

}  // namespace pack
