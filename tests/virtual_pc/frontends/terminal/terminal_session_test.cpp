/*
 * Claims a pseudo terminal through terminal_session and checks that it is given back as it was
 * found, by release or by a signal. The tests look at both sides of this: the termios settings
 * read from the slave, and the escape sequences collected by drain. The claim belongs to the
 * process, not to an object, so a test that claims has to end with the claim gone before the next
 * one starts.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "platform/virtual_pc/frontends/terminal/terminal_session.h"
#include "pseudo_terminal.h"

namespace virtual_pc {
namespace {

using plovent_test::pseudo_terminal;
using plovent_test::same_settings;

// Shows the cursor, then leaves the alternate screen: the two steps of the claim undone in reverse
// order.
constexpr const char* restore_tail = "\x1b[?25h\x1b[?1049l";

TEST(TerminalSession, ClaimMakesRawAndReleaseGivesBackExactly)
{
    pseudo_terminal pty;
    termios before{};
    tcgetattr(pty.slave, &before);

    ASSERT_TRUE(terminal_session::claim(pty.slave, terminal_session::use::screen));
    termios raw{};
    tcgetattr(pty.slave, &raw);
    // With ISIG off, Ctrl+C arrives as a byte to read and raises no signal; without ICANON, input
    // does not wait for a whole line.
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_TRUE(terminal_session::claim(pty.slave, terminal_session::use::screen));  // a second claim: no change
    terminal_session::release();
    terminal_session::release();  // idempotent

    termios after{};
    tcgetattr(pty.slave, &after);
    EXPECT_TRUE(same_settings(before, after));
    std::string out = pty.drain();
    EXPECT_EQ(out.find("\x1b[?1049h"), 0u) << "enters the alternate screen first";
    EXPECT_NE(out.find("\x1b[?25l"), std::string::npos) << "hides the cursor";
    EXPECT_GE(out.size(), std::strlen(restore_tail));
    EXPECT_EQ(out.substr(out.size() - std::strlen(restore_tail)), restore_tail);
    EXPECT_FALSE(terminal_session::claimed());
}

// This use clears the same three input flags as the screen one, but sends nothing at either claim
// or release, so drain must come back empty.
TEST(TerminalSession, KeysOnlyTouchesNoScreen)
{
    pseudo_terminal pty;
    ASSERT_TRUE(terminal_session::claim(pty.slave, terminal_session::use::keys_only));
    termios raw{};
    tcgetattr(pty.slave, &raw);
    EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_NE(raw.c_oflag & OPOST, 0u) << "text written meanwhile keeps its newlines";
    terminal_session::release();
    EXPECT_EQ(pty.drain(50), "");
}

TEST(TerminalSession, RefusesWhatIsNotATerminal)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // A pipe has no terminal settings to save, so the claim fails and must leave no claim behind.
    EXPECT_FALSE(terminal_session::claim(fds[0], terminal_session::use::screen));
    EXPECT_FALSE(terminal_session::claimed());
    close(fds[0]);
    close(fds[1]);
}

// A process that claims the terminal and then dies of a signal gives the
// terminal back first, and still dies of that signal.
TEST(TerminalSession, FatalSignalsGiveTheTerminalBackAndStillEndTheProcess)
{
    for (int sig : {SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) {
        pseudo_terminal pty;
        termios before{};
        tcgetattr(pty.slave, &before);
        // The signal must really end a process, so a child takes it. Both share the slave, which
        // lets the parent read the settings and output after the child is gone.
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set before the claim, because an earlier handler is run after the terminal is given
            // back, and one inherited from the test program could keep the child from dying of
            // this signal.
            signal(sig, SIG_DFL);
            // The default action of several of these signals, SIGQUIT and SIGABRT among them,
            // writes a core file.
            rlimit no_core{0, 0};
            setrlimit(RLIMIT_CORE, &no_core);
            terminal_session::claim(pty.slave, terminal_session::use::screen);
            if (sig == SIGSEGV) {
                // A real fault, not a raised signal: a store to a page that
                // allows none (not a null pointer, which the undefined
                // behaviour sanitizer would stop first).
                void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                *static_cast<volatile char*>(page) = 1;
            }
            raise(sig);
            // Reached only if the process outlives the signal; WIFSIGNALED is then false in the
            // parent. _exit skips the exit handlers and buffered output copied from the parent.
            _exit(99);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(sig);
        EXPECT_EQ(WTERMSIG(status), sig) << strsignal(sig);
        termios after{};
        tcgetattr(pty.slave, &after);
        EXPECT_TRUE(same_settings(before, after)) << strsignal(sig);
        std::string out = pty.drain();
        EXPECT_NE(out.find(restore_tail), std::string::npos) << strsignal(sig);
    }
}

// A handler the program had before is still run after the terminal is given back.
int previous_handler_ran = 0;
TEST(TerminalSession, AnEarlierHandlerStillRuns)
{
    pseudo_terminal pty;
    struct sigaction mine{};
    mine.sa_handler = [](int) { previous_handler_ran = 1; };
    sigemptyset(&mine.sa_mask);
    struct sigaction old{};
    // The handler has to be in place before the claim to count as an earlier one.
    sigaction(SIGHUP, &mine, &old);
    terminal_session::claim(pty.slave, terminal_session::use::screen);
    // raise returns once the handlers have run, so the checks can follow at once. This earlier
    // handler returns, so the process lives on, with the claim already given up and no call to
    // release.
    raise(SIGHUP);
    EXPECT_EQ(previous_handler_ran, 1);
    EXPECT_FALSE(terminal_session::claimed());
    sigaction(SIGHUP, &old, nullptr);
}

}  // namespace
}  // namespace virtual_pc
