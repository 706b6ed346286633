#include "program_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vpc::test {

namespace {

termios usual_terminal()
{
    termios t{};
    t.c_iflag = ICRNL | IXON | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_lflag = ISIG | ICANON | ECHO | ECHOE | ECHOK | IEXTEN | ECHOCTL | ECHOKE;
    t.c_cflag = CS8 | CREAD | B38400;
    t.c_cc[VINTR] = 3;
    t.c_cc[VQUIT] = 28;
    t.c_cc[VERASE] = 127;
    t.c_cc[VKILL] = 21;
    t.c_cc[VEOF] = 4;
    t.c_cc[VSUSP] = 26;
    t.c_cc[VMIN] = 1;
    return t;
}

}  // namespace

program_result run_in_terminal(const program_run& run)
{
    program_result result;
    int master = -1, slave = -1;
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(run.columns);
    ws.ws_row = static_cast<unsigned short>(run.rows);
    termios t = usual_terminal();
    if (::openpty(&master, &slave, nullptr, &t, &ws) != 0) return result;
    ::tcgetattr(slave, &result.before);

    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=/tmp", "LANG=C.UTF-8"};
    env.insert(env.end(), run.environment.begin(), run.environment.end());
    std::vector<char*> envp, argv;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string binary = run.binary;
    argv.push_back(binary.data());
    std::vector<std::string> args = run.arguments;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, 0);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        ::close(master);
        if (slave > 2) ::close(slave);
        for (int s = 1; s < 32; ++s) ::signal(s, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }

    bool shown = false;
    int status = 0;
    bool done = false;
    auto deadline = start + run.time_limit;
    while (!done) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 10) > 0 && (p.revents & POLLIN)) {
            char buf[65536];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0) result.output.append(buf, static_cast<std::size_t>(n));
            if (n > 0 && run.answer) {
                std::string reply = run.answer(result.output);
                if (!reply.empty()) (void)!::write(master, reply.data(), reply.size());
            }
        }
        if (!shown && run.shown(result.output)) {
            shown = true;
            result.seconds_to_first_screen = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (run.when_shown) run.when_shown(child, master);
        }
        if (::waitpid(child, &status, WNOHANG) == child) done = true;
        if (!done && std::chrono::steady_clock::now() > deadline) {
            result.timed_out = true;
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            done = true;
        }
    }
    // What was written just before the end.
    for (;;) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) break;
        char buf[65536];
        ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;
        result.output.append(buf, static_cast<std::size_t>(n));
    }
    ::tcgetattr(slave, &result.after);
    ::close(master);
    ::close(slave);
    if (WIFEXITED(status)) {
        result.exited = true;
        result.exit_status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result.signal = WTERMSIG(status);
    }
    return result;
}

temp_folder::temp_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "plovent-frontends-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path = pattern;
}

temp_folder::~temp_folder()
{
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void write_test_picture(const std::string& path)
{
    std::string bytes(12 * 120 * 128, '\0');
    for (int f = 0; f < 12; ++f)
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 128; ++x)
                bytes[f * 15360 + y * 128 + x] = static_cast<char>(((x / 8 + y / 8 + f) % 2) ? 63 - f * 4 : f * 4);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vpc::test
