// The options only the native plovent has, answered before anything else:
// --help (or -h) and --version, as the first argument. Every other command
// line is the program's own, read as on DOS (where a name beginning with ?
// shows the usage).
#pragma once
#include <optional>

namespace virtual_pc {

// Writes the help or the version to standard output when argv[1] asks for
// one, and returns the exit status: 0, or 3 when standard output could not
// take it. Nothing when argv[1] is no such option.
std::optional<int> answer_native_option(int argc, char** argv);

}  // namespace virtual_pc
