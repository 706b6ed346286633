#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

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
        for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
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

// Every catchable signal whose default action ends the process.
std::vector<int> signals_that_end_by_default()
{
    std::vector<int> all = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,
                            SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                            SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) all.push_back(s);
    return all;
}

TEST(EndingSignals, EndInHasteWithTheCleanupsWhenNothingPolls)
{
    for (int sig : signals_that_end_by_default()) {
        outcome o = in_child([sig] {
            native::catch_ending_signals();
            ::raise(sig);
        });
        EXPECT_EQ(o.signal, sig) << strsignal(sig);
        EXPECT_TRUE(o.cleaned) << strsignal(sig);
    }
}

// The kernel's SIGXFSZ for a write past the file size limit is not the end:
// the write fails with EFBIG, for the writer to report.
TEST(EndingSignals, AFileGrownPastItsLimitFailsTheWriteAndEndsNothing)
{
    outcome o = in_child([] {
        native::catch_ending_signals();
        rlimit limit{10, 10};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FILE* f = ::tmpfile();
        if (f == nullptr) ::_exit(1);
        char bytes[20] = {};
        ssize_t first = ::write(::fileno(f), bytes, sizeof bytes);  // cut short at the limit
        ssize_t second = ::write(::fileno(f), bytes, sizeof bytes);
        ::_exit(first == 10 && second == -1 && errno == EFBIG ? 4 : 5);
    });
    EXPECT_EQ(o.status, 4);
    EXPECT_FALSE(o.cleaned);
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

    // So do the kernel's notices nobody expects.
    for (int sig : {SIGUSR1, SIGXCPU, SIGPWR, SIGRTMIN}) {
        o = in_child([sig] {
            native::defer_ending_signals(true);
            ::raise(sig);
            if (native::pending_ending_signal() != sig) ::_exit(1);
            native::end_by_signal(native::pending_ending_signal());
        });
        EXPECT_EQ(o.signal, sig) << strsignal(sig);
        EXPECT_TRUE(o.cleaned) << strsignal(sig);
    }

    // SIGQUIT asks for an end at once; SIGTRAP and SIGSYS come from the
    // instruction that runs.
    for (int sig : {SIGQUIT, SIGTRAP, SIGSYS}) {
        o = in_child([sig] {
            native::defer_ending_signals(true);
            ::raise(sig);
            ::_exit(1);
        });
        EXPECT_EQ(o.signal, sig) << strsignal(sig);
    }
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
    for (int sig : {SIGHUP, SIGUSR1, SIGXFSZ, SIGRTMAX}) {
        outcome o = in_child([sig] {
            ::signal(sig, SIG_IGN);
            native::catch_ending_signals();
            ::raise(sig);
            ::_exit(7);
        });
        EXPECT_EQ(o.status, 7) << strsignal(sig);
        EXPECT_FALSE(o.cleaned) << strsignal(sig);
    }

    // And so does a broken pipe the program ignores itself, whoever catches
    // the ending signals again afterwards.
    outcome o = in_child([] {
        native::catch_ending_signals();
        native::ignore_broken_pipes();
        native::catch_ending_signals();
        ::raise(SIGPIPE);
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
