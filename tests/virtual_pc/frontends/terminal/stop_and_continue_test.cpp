// The built plovent stopped and continued as a job-control shell does it:
// while stopped the terminal is the user's again (modes, primary screen,
// cursor); once continued the program takes it again and draws the whole
// screen. The program runs as a job of a small shell of our own, since a
// process group with no parent in its session (an orphaned one) is never
// stopped by SIGTSTP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "program_run.h"
#include "pseudo_terminal.h"
#include "temp_folder.h"
#include "test_picture.h"

namespace virtual_pc {
namespace {

using clock_type = std::chrono::steady_clock;

// The job's state letter in /proc (R, S, T for stopped ...).
char state_of(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

struct job_terminal {
    int master = -1, slave = -1;
    pid_t shell = -1, job = -1;
    std::string output;

    // Takes what the program wrote so far, so that it never waits on a
    // full terminal.
    void read_what_came()
    {
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
            char buf[65536];
            ssize_t n = ::read(master, buf, sizeof buf);
            if (n <= 0) return;
            output.append(buf, (std::size_t)n);
        }
    }
    // Reads what comes until done(output) holds or the time is up.
    bool read_until(const std::function<bool(const std::string&)>& done, int ms = 5000)
    {
        auto end = clock_type::now() + std::chrono::milliseconds(ms);
        for (;;) {
            read_what_came();
            if (done(output)) return true;
            if (clock_type::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    bool wait_for_state(char wanted)
    {
        auto end = clock_type::now() + std::chrono::seconds(5);
        while (state_of(job) != wanted) {
            if (clock_type::now() > end) return false;
            read_what_came();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    termios settings() const
    {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }
};

TEST(StopAndContinue, TheTerminalIsTheUsersWhileStoppedAndTheScreenComesBackWhole)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"));
    job_terminal t;
    ASSERT_TRUE(plovent_test::open_pseudo_terminal(t.master, t.slave, 80, 25));
    termios before = t.settings();

    int pid_pipe[2];
    ASSERT_EQ(::pipe(pid_pipe), 0);
    std::string picture = folder.file("test.pic");
    std::string binary = plovent_test::plovent_binary();
    t.shell = ::fork();
    ASSERT_GE(t.shell, 0);
    if (t.shell == 0) {
        // The shell: leads the session, puts the job in a process group of
        // its own in the foreground, and ends as the job ends.
        ::setsid();
        ::ioctl(t.slave, TIOCSCTTY, 0);
        ::signal(SIGTTOU, SIG_IGN);
        pid_t job = ::fork();
        if (job == 0) {
            ::setpgid(0, 0);
            ::tcsetpgrp(t.slave, ::getpid());
            for (int s = 1; s < 32; ++s) ::signal(s, SIG_DFL);
            ::dup2(t.slave, 0);
            ::dup2(t.slave, 1);
            ::dup2(t.slave, 2);
            ::close(t.master);
            const char* env[] = {"PATH=/usr/bin:/bin",
                                 "HOME=/tmp",
                                 "LANG=C.UTF-8",
                                 "TERM=xterm-256color",
                                 "PLOVENT_DISPLAY=terminal",
                                 "PLOVENT_TERMINAL=symbols",
                                 nullptr};
            const char* argv[] = {binary.c_str(), picture.c_str(), nullptr};
            ::execve(argv[0], const_cast<char**>(argv), const_cast<char**>(env));
            ::_exit(127);
        }
        ::setpgid(job, job);
        (void)!::write(pid_pipe[1], &job, sizeof job);
        int status = 0;
        while (::waitpid(job, &status, 0) != job) {}
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status));
    }
    ASSERT_EQ(::read(pid_pipe[0], &t.job, sizeof t.job), (ssize_t)sizeof t.job);
    ::close(pid_pipe[0]);
    ::close(pid_pipe[1]);

    auto shown_after = [](std::size_t from) {
        return [from](const std::string& out) {
            std::size_t entered = out.find("\x1b[?1049h", from);
            return entered != std::string::npos && out.find("\x1b[?2026l", entered) != std::string::npos;
        };
    };
    ASSERT_TRUE(t.read_until(shown_after(0))) << "never showed a screen";

    ::kill(t.job, SIGTSTP);
    ASSERT_TRUE(t.wait_for_state('T')) << "not stopped";
    t.read_until([](const std::string& out) { return out.rfind("\x1b[?1049l") != std::string::npos; }, 1000);
    std::size_t stopped_at = t.output.size();
    EXPECT_TRUE(plovent_test::same_settings(before, t.settings())) << "the modes are not the user's while stopped";
    std::size_t left = t.output.rfind("\x1b[?1049l");
    ASSERT_NE(left, std::string::npos) << "still on the alternate screen while stopped";
    EXPECT_GT(t.output.rfind("\x1b[?25h"), t.output.rfind("\x1b[?25l")) << "cursor hidden while stopped";

    ::kill(t.job, SIGCONT);
    ASSERT_TRUE(t.read_until(shown_after(stopped_at))) << "no screen after continuing";
    std::string again = t.output.substr(stopped_at);
    EXPECT_NE(again.find("\x1b[2J"), std::string::npos) << "the screen is not drawn whole";
    // Both halves come again, captions and all: as much as the first screen.
    std::size_t first_end = t.output.find("\x1b[?2026l");
    std::size_t first_size = first_end - t.output.find("\x1b[?2026h");
    std::size_t again_begin = again.find("\x1b[?2026h");
    std::size_t again_size = again.find("\x1b[?2026l", again_begin) - again_begin;
    EXPECT_GE(again_size * 10, first_size * 9) << again_size << " bytes against " << first_size;
    EXPECT_EQ(t.settings().c_lflag & (ECHO | ICANON), 0u) << "not raw again";

    (void)!::write(t.master, "x", 1);
    int status = 0;
    auto end = clock_type::now() + std::chrono::seconds(5);
    while (::waitpid(t.shell, &status, WNOHANG) != t.shell) {
        t.read_what_came();
        if (clock_type::now() > end) {
            ::kill(t.job, SIGKILL);
            ::waitpid(t.shell, &status, 0);
            FAIL() << "the key did not end the run";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "a key ends the run";
    EXPECT_TRUE(plovent_test::same_settings(before, t.settings()));
    ::close(t.master);
    ::close(t.slave);
}

}  // namespace
}  // namespace virtual_pc
