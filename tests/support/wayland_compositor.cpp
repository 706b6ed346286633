/*
 * Runs weston as a window on a given X display, with its socket in a temporary runtime folder. The
 * constructor returns once the socket has appeared and a short pause has passed, or earlier if
 * weston fails to start, ends, or takes more than ten seconds. In those cases pid_ is -1, which
 * makes later calls to stop do nothing.
 */
#include "wayland_compositor.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

extern char** environ;

namespace plovent_test {

wayland_compositor::wayland_compositor(const std::string& x_display, int width, int height)
{
    const std::string w = "--width=" + std::to_string(width), h = "--height=" + std::to_string(height);
    const std::string socket = "--socket=" + socket_;
    const char* argv[] = {"weston", "--backend=x11-backend.so", socket.c_str(), w.c_str(), h.c_str(),
                          "--idle-time=0", nullptr};
    // The whole environment, so that no display or runtime folder of the user's session reaches
    // weston.
    std::vector<std::string> settings = {"PATH=/usr/bin:/bin", "HOME=/tmp", "DISPLAY=" + x_display,
                                         "XDG_RUNTIME_DIR=" + runtime_.path()};
    std::vector<char*> env;
    // The pointers lead into settings, which must stay unchanged until the spawn.
    for (std::string& s : settings) env.push_back(s.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "weston", &actions, nullptr, const_cast<char**>(argv), env.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (pid_ <= 0) return;
    // Ready once its socket is there and its shell has had a moment to
    // start (a client that comes first finds no shell to map its window).
    const std::string path = runtime_.file(socket_);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    struct stat st {};
    while (::stat(path.c_str(), &st) != 0) {
        // This wait also reaps the process, so pid_ must be cleared: its number may be given to
        // another process, which stop would then signal.
        if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {  // it ended: nothing left to stop
            pid_ = -1;
            return;
        }
        if (std::chrono::steady_clock::now() > give_up) {
            stop();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
}

wayland_compositor::~wayland_compositor() { stop(); }

void wayland_compositor::stop()
{
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

}  // namespace plovent_test
