// Runs the built plovent in a pseudo-terminal of its own, as a user's
// terminal would: a new session with the terminal as its controlling
// terminal and as standard input, output and error.
#pragma once
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace vpc::test {

struct program_result {
    bool exited = false;
    int exit_status = -1;  // when exited
    int signal = 0;        // when killed by a signal
    bool timed_out = false;
    std::string output;    // everything written to the terminal
    termios before{}, after{};
    double seconds_to_first_screen = -1;
};

struct program_run {
    std::string binary;
    std::vector<std::string> arguments;
    std::vector<std::string> environment;  // NAME=value, added to a clean set
    int columns = 80, rows = 25;
    // Called once the first screen has been presented in graphics mode,
    // with the program's process id and the terminal's master side.
    std::function<void(pid_t, int master)> when_shown;
    // When the screen counts as shown: by default, the terminal has entered
    // the alternate screen and finished one update.
    std::function<bool(const std::string& output)> shown = [](const std::string& out) {
        return out.find("\x1b[?1049h") != std::string::npos && out.find("\x1b[?2026l") != std::string::npos;
    };
    std::chrono::milliseconds time_limit{10000};
    // The terminal's side of a conversation: called with the output so far
    // after each read; what it returns is sent back, as a terminal
    // answering a query does.
    std::function<std::string(const std::string& output)> answer;
};

program_result run_in_terminal(const program_run& run);

// A temporary folder, removed with its files when this goes.
struct temp_folder {
    std::string path;
    temp_folder();
    ~temp_folder();
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// A picture file of twelve 128 x 120 frames, each a different pattern.
void write_test_picture(const std::string& path);

}  // namespace vpc::test
