#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "native/signals.h"

namespace {

// The hasty cleanup says it ran by writing one byte to this pipe.
int cleanup_pipe = -1;
void note_cleanup()
{
    char c = 'c';
    [[maybe_unused]] ssize_t n = ::write(cleanup_pipe, &c, 1);
}

struct outcome {
    int signal = 0;   // what the child died of
    int status = -1;  // or the status it ended with
    bool cleaned = false;
    double seconds = 0;
};

// Runs body in a child with a fresh pipe for the cleanup to write into.
outcome in_child(const std::function<void()>& body)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    auto start = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        cleanup_pipe = fds[1];
        for (int s : {SIGTERM, SIGHUP, SIGINT, SIGALRM}) ::signal(s, SIG_DFL);
        native::add_hasty_cleanup(note_cleanup);
        body();
        ::_exit(0);
    }
    ::close(fds[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome o;
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    if (WIFEXITED(status)) o.status = WEXITSTATUS(status);
    char c;
    o.cleaned = ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
    return o;
}

TEST(EndingSignals, EndInHasteWithTheCleanupsWhenNothingPolls)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGABRT}) {
        outcome o = in_child([sig] {
            native::catch_ending_signals();
            ::raise(sig);
        });
        EXPECT_EQ(o.signal, sig);
        EXPECT_TRUE(o.cleaned) << sig;
    }
}

TEST(EndingSignals, WaitForTheMainPathWhileItPolls)
{
    outcome o = in_child([] {
        native::defer_ending_signals(true);
        ::raise(SIGTERM);
        if (native::pending_ending_signal() != SIGTERM) ::_exit(1);
        native::end_by_signal(native::pending_ending_signal());
    });
    EXPECT_EQ(o.signal, SIGTERM);
    EXPECT_TRUE(o.cleaned);

    // SIGQUIT asks for an end at once.
    o = in_child([] {
        native::defer_ending_signals(true);
        ::raise(SIGQUIT);
        ::_exit(1);
    });
    EXPECT_EQ(o.signal, SIGQUIT);
}

TEST(EndingSignals, AMainPathThatNeverComesIsEndedAfterTheGraceTime)
{
    outcome o = in_child([] {
        native::defer_ending_signals(true);
        ::raise(SIGHUP);
        for (;;) ::pause();
    });
    EXPECT_EQ(o.signal, SIGHUP);
    EXPECT_TRUE(o.cleaned);
    EXPECT_GE(o.seconds, native::ending_grace_seconds - 1.0);

    // A second signal does not wait.
    o = in_child([] {
        native::defer_ending_signals(true);
        ::raise(SIGTERM);
        ::raise(SIGTERM);
        ::_exit(1);
    });
    EXPECT_EQ(o.signal, SIGTERM);
    EXPECT_TRUE(o.cleaned);
}

TEST(EndingSignals, ASignalIgnoredFromTheStartStaysIgnored)
{
    outcome o = in_child([] {
        ::signal(SIGHUP, SIG_IGN);
        native::catch_ending_signals();
        ::raise(SIGHUP);
        ::_exit(7);
    });
    EXPECT_EQ(o.status, 7);
    EXPECT_FALSE(o.cleaned);
}

volatile sig_atomic_t interrupts = 0;
TEST(EndingSignals, InterruptsTakenByTheProgramEndNothing)
{
    outcome o = in_child([] {
        native::catch_ending_signals();
        native::take_interrupts([](int) { interrupts = interrupts + 1; });
        ::raise(SIGINT);
        if (interrupts != 1) ::_exit(1);
        native::take_interrupts(nullptr);  // back to ending the process
        ::raise(SIGINT);
        ::_exit(2);
    });
    EXPECT_EQ(o.signal, SIGINT);
    EXPECT_TRUE(o.cleaned);
}

// A handler that was there before the ending signals were caught runs once
// they have ended in haste.
volatile sig_atomic_t earlier_ran = 0;
TEST(EndingSignals, AnEarlierHandlerRunsAfterTheCleanups)
{
    outcome o = in_child([] {
        ::signal(SIGTERM, [](int) { earlier_ran = 1; });
        native::catch_ending_signals();
        ::raise(SIGTERM);
        ::_exit(earlier_ran ? 5 : 6);
    });
    EXPECT_EQ(o.status, 5);
    EXPECT_TRUE(o.cleaned);
}

}  // namespace
