// The child side of a run: sets up the virtual PC as the options say, runs
// the program, and writes what it saw into the results file at its end.
#pragma once
#include <string>

#include "harness.h"

namespace plovent_test {

struct run_paths {
    std::string picture;
    std::string results;
    std::string stdout_file;
    std::string stderr_file;
    std::string console_file;
};

[[noreturn]] void run_child(const run_options& options, const run_paths& paths);

}  // namespace plovent_test
