/*
 * Starts Xvfb and reads the display number it chose from a pipe, a read that also serves as the
 * wait for the server; stopping it ends and reaps the process.
 */
#include "virtual_x_server.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plovent_test {

virtual_x_server::virtual_x_server(int width, int height)
{
    int fds[2];
    if (::pipe(fds) != 0) return;
    // The pipe is made without close-on-exec, so the server inherits the write end under this
    // number.
    std::string fd = std::to_string(fds[1]);
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const char* argv[] = {"Xvfb",         "-displayfd", fd.c_str(), "-screen", "0",
                          screen.c_str(), "-nolisten",  "tcp",      nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buf[32] = {};
    // This process has closed its own write end, so the read returns 0 instead of hanging if the
    // server dies first.
    ssize_t n = pid_ > 0 ? ::read(fds[0], buf, sizeof buf - 1) : 0;
    ::close(fds[0]);
    // Drops the final newline: "7\n" becomes ":7".
    if (n > 0) display_ = ":" + std::string(buf, static_cast<std::size_t>(n - (buf[n - 1] == '\n')));
}

virtual_x_server::~virtual_x_server() { stop(); }

void virtual_x_server::stop()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

}  // namespace plovent_test
