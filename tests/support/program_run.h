// Runs a built program (plovent or plovent-pack) as a user would: with
// pipes and no controlling terminal, or in a pseudo-terminal of its own (a
// new session with the terminal as its controlling terminal and its
// standard input, output and error). Keys, a closed input or a signal can
// be given at a moment of the run.
//
//   program_result r = run_program({.arguments = {picture, "a", "1"},
//                                   .environment = {"PLOVENT_CLOCK=virtual"}});
//   EXPECT_EQ(r.status(), 0) << r.summary();
#pragma once
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plovent_test {

// The programs of this build.
const std::string& plovent_binary();
const std::string& pack_binary();

enum class connection { pipes, terminal };

// Something done to the running program `at` after its start, or after its
// screen was first shown: bytes typed (into its terminal, or written to its
// standard input pipe), its standard input closed, a signal sent, or an
// action of the test's own (given the process id and the input descriptor).
struct run_step {
    std::chrono::milliseconds at{0};
    bool after_shown = false;
    std::string typed;
    bool close_input = false;
    int signal = 0;
    std::function<void(pid_t, int input)> action;
};

run_step type_at(std::chrono::milliseconds at, std::string bytes);
run_step signal_at(std::chrono::milliseconds at, int signal);
run_step close_input_at(std::chrono::milliseconds at);
run_step type_when_shown(std::string bytes, std::chrono::milliseconds later = {});
run_step signal_when_shown(int signal, std::chrono::milliseconds later = {});

// By default the screen counts as shown once the terminal has entered the
// alternate screen and finished one update.
bool terminal_screen_shown(const std::string& output);

struct program_run {
    std::string binary = plovent_binary();
    std::vector<std::string> arguments;  // argv[1] on
    // NAME=value on top of PATH, HOME and LANG=C.UTF-8 (and nothing else);
    // a name given here replaces the default, "NAME" alone removes it.
    std::vector<std::string> environment;
    connection connect = connection::pipes;
    int columns = 80, rows = 25;          // of the terminal
    int cell_width = 0, cell_height = 0;  // its cells in pixels, when it says
    // With pipes: written to standard input from the start; the pipe is
    // then closed, unless keep_input_open (a step closes it, or the end).
    std::string standard_input;
    bool keep_input_open = false;
    std::vector<run_step> steps;
    std::function<bool(const std::string& output)> shown = terminal_screen_shown;
    // Called once, when the screen is first shown, with the program's
    // process id and the descriptor keys are typed into.
    std::function<void(pid_t, int input)> when_shown;
    std::chrono::milliseconds time_limit{20000};  // then it is killed
    // Bytes a file of the program's may grow to (0: no limit), as ulimit -f
    // sets it: a write past it raises SIGXFSZ, with its default action, and
    // fails with EFBIG.
    long file_size_limit = 0;
    // Standard streams (0, 1, 2) the program is started with closed.
    std::vector<int> closed_streams;
    // Each piece of output as it arrives; without keep_output, the result
    // holds none of it (for long runs that write much).
    std::function<void(std::string_view piece)> on_output;
    bool keep_output = true;
    // In a terminal, the terminal's side of a conversation: called with each
    // piece of output; what it returns is sent back, as a terminal answering
    // a query does.
    std::function<std::string(std::string_view piece)> answer;
    // How long the terminal takes to answer (a link farther away); its
    // answers still arrive after the program has ended, as they would.
    std::chrono::milliseconds answer_delay{0};
};

struct program_result {
    bool exited = false;
    int exit_status = -1;  // when exited
    int signal = 0;        // when it died of a signal
    bool timed_out = false;
    std::string output;         // standard output, or everything written to the terminal
    std::string error;          // standard error, with pipes
    termios before{}, after{};  // the terminal's settings, in a terminal
    // In a terminal: what was left on its input after the end, for the
    // shell to read as typed (answers that came late included).
    std::string left_for_shell;
    double seconds_to_first_screen = -1;
    rusage usage{};     // the program's CPU time and peak memory
    long peak_kib = 0;  // the largest resident size the program reached

    // As a shell reports it: the exit status, or 128 + the signal.
    int status() const { return exited ? exit_status : 128 + signal; }
    // A line for test failure messages.
    std::string summary() const;
};

program_result run_program(const program_run& run);

// Whether two terminal settings are the same in every flag and control character.
bool same_settings(const termios& a, const termios& b);

}  // namespace plovent_test
