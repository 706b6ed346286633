/*
 * Starts a program in a child process, joined to the test by three pipes or by a pseudo-terminal,
 * and steers it from a single-threaded poll loop until it ends or its time limit passes. Each turn
 * of the loop moves bytes, sends terminal answers that have fallen due, carries out the steps
 * whose moment has come, and then looks whether the child has ended. The stored output decides
 * when the screen counts as shown, and that moment starts the clock for steps that wait for it.
 * After the end, what is left in the streams is drained and the wait status becomes the result.
 */
#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <thread>

#include "pseudo_terminal.h"

#ifdef __SANITIZE_ADDRESS__
extern "C" void __sanitizer_purge_allocator();
#endif

namespace plovent_test {

// A function-local static is made on first use, so a program_run built during another file's
// static initialisation still finds the path.
const std::string& plovent_binary()
{
    static const std::string path = PLOVENT_BINARY;
    return path;
}

const std::string& pack_binary()
{
    static const std::string path = PACK_BINARY;
    return path;
}

run_step type_at(std::chrono::milliseconds at, std::string bytes) { return {.at = at, .typed = std::move(bytes)}; }
run_step signal_at(std::chrono::milliseconds at, int signal) { return {.at = at, .signal = signal}; }
run_step close_input_at(std::chrono::milliseconds at) { return {.at = at, .close_input = true}; }
run_step type_when_shown(std::string bytes, std::chrono::milliseconds later)
{
    return {.at = later, .after_shown = true, .typed = std::move(bytes)};
}
run_step signal_when_shown(int signal, std::chrono::milliseconds later)
{
    return {.at = later, .after_shown = true, .signal = signal};
}

bool terminal_screen_shown(const std::string& output)
{
    // Both sequences must occur somewhere in the output so far; their order is not compared.
    return output.find("\x1b[?1049h") != std::string::npos && output.find("\x1b[?2026l") != std::string::npos;
}

std::string program_result::summary() const
{
    // A shell that exits with 7 gives "exit status 7; output ...", a run killed at its limit "died
    // of signal 9, timed out; output ...". A run that never started has neither part.
    std::ostringstream s;
    if (exited) s << "exit status " << exit_status;
    else if (signal) s << "died of signal " << signal;
    if (timed_out) s << ", timed out";
    s << "; output " << output.size() << " bytes, error \"" << error << "\"";
    return s.str();
}

bool same_settings(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

namespace {

// A child's peak resident size counts what it held before exec, pages
// shared with this process among them. Under AddressSanitizer the memory
// this process freed stays resident in the sanitizer's quarantine, and
// would be counted as the program's: it is given back before each fork.
void release_freed_memory()
{
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_purge_allocator();
#endif
}

using clock_type = std::chrono::steady_clock;

std::vector<std::string> environment_for(const program_run& run)
{
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/tmp", "LANG=C.UTF-8"};
    for (const std::string& setting : run.environment) {
        // Without a '=' find gives npos and substr takes the whole setting: "HOME" removes the
        // default HOME and adds nothing, while "LANG=C" removes LANG=C.UTF-8 and is then added
        // itself.
        std::string name = setting.substr(0, setting.find('='));
        std::erase_if(env, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
        if (setting.find('=') != std::string::npos) env.push_back(setting);
    }
    return env;
}

// Hands on what can be read now; false at the end of the stream (or EIO
// from a terminal nobody holds open any more).
bool read_some(int fd, const std::function<void(std::string_view)>& take)
{
    char buf[65536];
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) take(std::string_view(buf, static_cast<std::size_t>(n)));
    // An interrupted or not yet ready read counts as still open, so that the caller keeps the
    // descriptor.
    return n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN));
}

// The two ends of a pipe, both closed on exec.
bool make_pipe(int ends[2]) { return ::pipe2(ends, O_CLOEXEC) == 0; }

// Runs in the child after the fork, so nothing set here touches the test process. Ignored signals
// stay ignored across exec, so the SIGPIPE that run_program ignores must be put back to its
// default.
[[noreturn]] void exec_program(const program_run& run)
{
    // The dispositions a shell gives its commands: every one the default.
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    if (run.file_size_limit > 0) {
        // The hard limit is set along with the soft one, so an unprivileged program cannot raise
        // it again.
        rlimit limit{(rlim_t)run.file_size_limit, (rlim_t)run.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The signal mask also survives exec: a signal blocked in the test would stay blocked in the
    // program.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    std::vector<std::string> args = {run.binary};
    args.insert(args.end(), run.arguments.begin(), run.arguments.end());
    std::vector<std::string> env = environment_for(run);
    std::vector<char*> argv, envp;
    // The pointers lead into args and env, which must not change from here until execve.
    for (auto& a : args) argv.push_back(a.data());
    for (auto& e : env) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    ::execve(run.binary.c_str(), argv.data(), envp.data());
    // Reached only when execve fails; 127 is what a shell reports for a command not found. _exit
    // leaves alone the exit handlers and stdio buffers copied from the test process.
    _exit(127);
}

}  // namespace

program_result run_program(const program_run& run)
{
    // A write to a program that has closed its input must not end the test.
    ::signal(SIGPIPE, SIG_IGN);
    // A run that cannot be set up returns with exited false and signal 0, so its status() is 128.
    program_result result;
    const bool in_terminal = run.connect == connection::terminal;
    // In a terminal this process holds the slave open for the whole run, so its settings and
    // unread input can still be read after the child has gone.
    int master = -1, slave = -1;
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (in_terminal) {
        if (!open_pseudo_terminal(master, slave, run.columns, run.rows, run.cell_width, run.cell_height)) return result;
        ::tcgetattr(slave, &result.before);
    } else if (!make_pipe(in) || !make_pipe(out) || !make_pipe(err)) {
        return result;
    }

    release_freed_memory();
    // Taken before the fork, so step times and seconds_to_first_screen include the fork and exec.
    const auto start = clock_type::now();
    pid_t child = ::fork();
    if (child < 0) return result;
    if (child == 0) {
        ::setsid();  // in a terminal: its own session; with pipes: no controlling terminal, as in CI
        if (in_terminal) {
            ::ioctl(slave, TIOCSCTTY, 0);
            // The copies made by dup2 are not closed on exec, unlike the descriptors they come
            // from.
            for (int fd = 0; fd < 3; ++fd) ::dup2(slave, fd);
        } else {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
        }
        // Must follow the dup2 calls, which would open these streams again.
        for (int fd : run.closed_streams) ::close(fd);
        exec_program(run);
    }

    // The master serves as both input and output; errors stays -1, which poll skips, since the
    // terminal mixes both streams.
    int input = in_terminal ? master : in[1];
    int output = in_terminal ? master : out[0];
    int errors = in_terminal ? -1 : err[0];
    // The child's ends are closed here, or the output pipes would never report their end. Input
    // must not block: with a full pipe, this loop and a program waiting to write its own output
    // would wait for each other.
    if (!in_terminal) {
        ::close(in[0]);
        ::close(out[1]);
        ::close(err[1]);
        ::fcntl(input, F_SETFL, O_NONBLOCK);
    }
    std::string pending = in_terminal ? std::string() : run.standard_input;
    bool close_when_written = !in_terminal && !run.keep_input_open;
    // Does nothing in a terminal, where the master is still needed for output; the -1 makes a
    // second call harmless.
    auto close_input = [&] {
        if (!in_terminal && input >= 0) ::close(input);
        if (!in_terminal) input = -1;
    };

    // Each answer gets the same delay, so the order of arrival is the order of falling due and
    // only the front needs looking at.
    std::vector<std::pair<clock_type::time_point, std::string>> replies_due;
    const std::function<void(std::string_view)> take_output = [&](std::string_view piece) {
        if (run.keep_output) result.output.append(piece);
        if (run.on_output) run.on_output(piece);
        if (in_terminal && run.answer) {
            std::string reply = run.answer(piece);
            if (!reply.empty()) replies_due.emplace_back(clock_type::now() + run.answer_delay, std::move(reply));
        }
    };
    // With all set it also waits for answers not yet due: for one due at 1.2 s when the program
    // ended at 1.1 s, it sleeps 0.1 s. Otherwise the front is already due and the sleep returns at
    // once.
    const auto send_replies_due = [&](bool all) {
        while (!replies_due.empty() && (all || replies_due.front().first <= clock_type::now())) {
            std::this_thread::sleep_until(replies_due.front().first);
            // A reference into the queue, so the entry is erased only after the write.
            const std::string& reply = replies_due.front().second;
            (void)!::write(master, reply.data(), reply.size());
            replies_due.erase(replies_due.begin());
        }
    };
    const std::function<void(std::string_view)> take_error = [&](std::string_view piece) {
        result.error.append(piece);
    };

    std::vector<bool> done_steps(run.steps.size(), false);
    bool shown = false;
    clock_type::time_point shown_at;
    int status = 0;
    bool ended = false;
    const auto deadline = start + run.time_limit;
    while (!ended) {
        // Standard output (or the terminal), standard error, standard input.
        pollfd fds[3] = {{output, POLLIN, 0}, {errors, POLLIN, 0}, {-1, POLLOUT, 0}};
        // Watched only while bytes wait, or a writable pipe would end each poll at once.
        if (!in_terminal && input >= 0 && !pending.empty()) fds[2].fd = input;
        // The 5 ms limit lets steps, answers and the child's end be noticed while no bytes move.
        if (::poll(fds, 3, 5) > 0) {
            if (fds[0].revents && !read_some(output, take_output) && !in_terminal) {
                ::close(output);
                output = -1;
            }
            if (fds[1].revents && !read_some(errors, take_error)) {
                ::close(errors);
                errors = -1;
            }
            if (fds[2].revents) {
                ssize_t n = ::write(input, pending.data(), pending.size());
                // A write may take only part, and the rest goes out on later turns. An error other
                // than EAGAIN, such as EPIPE once the program has closed its input, drops the
                // rest.
                if (n > 0) pending.erase(0, static_cast<std::size_t>(n));
                else if (n < 0 && errno != EAGAIN) pending.clear();
            }
        }
        if (pending.empty() && close_when_written) {
            close_input();
            close_when_written = false;
        }
        send_replies_due(false);
        // The same moment serves the screen and the steps, so a step with no delay after the
        // screen is shown is done in this very turn.
        const auto now = clock_type::now();
        // Looks at the stored output, which stays empty when keep_output is off.
        if (!shown && run.shown && run.shown(result.output)) {
            shown = true;
            shown_at = now;
            result.seconds_to_first_screen = std::chrono::duration<double>(now - start).count();
            if (run.when_shown) run.when_shown(child, input);
        }
        for (std::size_t i = 0; i < run.steps.size(); ++i) {
            const run_step& step = run.steps[i];
            // Steps that are due in the same turn are done in list order, each once.
            if (done_steps[i] || (step.after_shown && !shown)) continue;
            if (now < (step.after_shown ? shown_at : start) + step.at) continue;
            done_steps[i] = true;
            if (!step.typed.empty()) {
                if (in_terminal) (void)!::write(master, step.typed.data(), step.typed.size());
                else if (input >= 0) pending += step.typed;
            }
            if (step.close_input) {
                // Closing waits for bytes still pending, which would otherwise be lost.
                if (pending.empty()) close_input();
                else close_when_written = true;
            }
            if (step.signal) ::kill(child, step.signal);
            if (step.action) step.action(child, input);
        }
        // The child is reaped only after this turn's steps, so its process id still belongs to it
        // when a step sends a signal.
        if (::wait4(child, &status, WNOHANG, &result.usage) == child) ended = true;
        if (!ended && clock_type::now() > deadline) {
            result.timed_out = true;
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &result.usage);
            ended = true;
        }
    }
    // What was written just before the end. Once nobody holds the terminal
    // open, its master side reports the end at once.
    if (in_terminal) {
        ::tcgetattr(slave, &result.after);
        // Answers still on their way arrive; then the input is read as a
        // shell's line editor reads it (raw), without waiting.
        send_replies_due(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // Changes a copy, so that result.after keeps the settings the program left.
        termios raw = result.after;
        // In canonical mode a line without its end could not be read.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        // With both at 0, a read with nothing waiting returns 0 and ends the loop below.
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(slave, TCSANOW, &raw);
        char buffer[256];
        for (ssize_t n; (n = ::read(slave, buffer, sizeof buffer)) > 0;) result.left_for_shell.append(buffer, static_cast<std::size_t>(n));
        ::close(slave);
    }
    // Stops after 20 ms of silence, so a quiet background process that still holds a pipe cannot
    // hold up the test.
    for (int fd : {output, errors}) {
        if (fd < 0) continue;
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !read_some(fd, fd == errors ? take_error : take_output)) break;
        }
    }
    if (in_terminal) {
        ::close(master);
    } else {
        for (int fd : {input, output, errors})
            if (fd >= 0) ::close(fd);
    }
    // Linux gives ru_maxrss in KiB, so it needs no conversion.
    result.peak_kib = result.usage.ru_maxrss;
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

}  // namespace plovent_test
