#include "native/signals.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace native {
namespace {

// Every signal whose default action ends the process is caught, so that
// none of them leaves the terminal raw or a temporary file behind.
//
// Taken on the main path while it polls (SIGINT too, while the program does
// not take it itself): the signals others send to end a process, and the
// kernel's notices a process may not expect (a CPU-time limit, a timer, a
// power failure, I/O possible, any real-time signal).
constexpr int ending_signals[] = {SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2,   SIGXCPU, SIGXFSZ,
                                  SIGPIPE, SIGPROF, SIGPWR,  SIGVTALRM, SIGIO,   SIGSTKFLT};
// Never deferred: SIGQUIT asks for an end at once, and SIGTRAP and SIGSYS
// are raised by the instruction that was running. (SIGALRM from outside
// ends at once too; from inside it is the main path's watchdog.)
constexpr int immediate_signals[] = {SIGQUIT, SIGTRAP, SIGSYS, SIGALRM};
constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Calls each(sig) for every signal this file ends the process of.
template <typename F>
void for_each_ending_signal(F each)
{
    for (int s : ending_signals) each(s);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) each(s);
    for (int s : immediate_signals) each(s);
    each(SIGINT);
}

// What this file knows of one signal: the disposition found before it
// first set one (put back to end the process as that would), and the
// handler it set last (anything else found there means someone else has
// set the signal since, and that becomes the disposition to put back).
struct record {
    bool known = false;
    struct sigaction original {};
    void (*mine)(int) = nullptr;
};
record records[NSIG];

constexpr int max_cleanups = 8;
std::atomic<hasty_cleanup> cleanups[max_cleanups];

volatile sig_atomic_t deferring = 0;
volatile sig_atomic_t pending = 0;
std::atomic<void (*)(int)> interrupt_handler{nullptr};

void handled_mask(sigset_t& set)
{
    sigemptyset(&set);
    for_each_ending_signal([&](int s) { sigaddset(&set, s); });
    for (int s : fault_signals) sigaddset(&set, s);
}

struct sigaction current(int sig)
{
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now;
}

void remember_original(int sig)
{
    record& r = records[sig];
    struct sigaction now = current(sig);
    if (!r.known || now.sa_handler != r.mine) {
        r.original = now;
        r.known = true;
    }
}

void install(int sig, void (*handler)(int), const sigset_t& blocked)
{
    remember_original(sig);
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_mask = blocked;
    action.sa_flags = SA_RESTART;
    records[sig].mine = handler;
    sigaction(sig, &action, nullptr);
}

// The same for a handler that is told who sent the signal. (sa_handler and
// sa_sigaction share their storage, so the record compares it as the
// other handlers.)
void install_with_sender(int sig, void (*handler)(int, siginfo_t*, void*), const sigset_t& blocked)
{
    remember_original(sig);
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_mask = blocked;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigaction(sig, &action, nullptr);
    records[sig].mine = current(sig).sa_handler;
}

// Async-signal-safe: sigaction only.
void put_back(int sig)
{
    record& r = records[sig];
    if (!r.known) return;
    sigaction(sig, &r.original, nullptr);
    r.mine = nullptr;
}

void run_cleanups()
{
    for (auto& slot : cleanups)
        if (hasty_cleanup c = slot.load()) c();
}

// Inside a handler, with sig blocked: it is delivered again, to the
// disposition put back, when the handler returns. A fault that was not
// raised comes again at the same instruction.
void end_in_haste(int sig)
{
    run_cleanups();
    put_back(sig);
    raise(sig);
}

bool is_immediate(int sig)
{
    for (int s : immediate_signals)
        if (s == sig) return true;
    return false;
}

void on_ending_signal(int sig)
{
    int saved_errno = errno;
    void (*interrupt)(int) = interrupt_handler.load();
    if (sig == SIGINT && interrupt != nullptr) {
        interrupt(sig);
    } else if (sig == SIGALRM && pending != 0) {
        // The main path did not come by in time: the deferred signal ends
        // the process now.
        end_in_haste(pending);
    } else if (deferring && pending == 0 && !is_immediate(sig)) {
        pending = sig;
        alarm(ending_grace_seconds);
    } else {
        end_in_haste(sig);
    }
    errno = saved_errno;
}

// A write past the file size limit (ulimit -f) makes the kernel send
// SIGXFSZ to the writer, as from the process itself, and the write fails
// with EFBIG: that failure is the writer's to report, so this notice is let
// pass. SIGXFSZ sent by anyone else ends the process as the other ending
// signals do.
void on_file_size_signal(int sig, siginfo_t* sender, void*)
{
    if (sender->si_code == SI_USER && sender->si_pid == getpid()) return;
    on_ending_signal(sig);
}

void on_fault(int sig)
{
    int saved_errno = errno;
    end_in_haste(sig);
    errno = saved_errno;
}

bool ignored_from_the_start(int sig)
{
    remember_original(sig);
    return records[sig].original.sa_handler == SIG_IGN;
}

void catch_as_ending(int sig, const sigset_t& blocked)
{
    // Already caught, or given another disposition by this file on purpose
    // (SIGPIPE ignored by ignore_broken_pipes).
    const record& r = records[sig];
    if (r.mine != nullptr && current(sig).sa_handler == r.mine) return;
    if (ignored_from_the_start(sig)) return;
    if (sig == SIGXFSZ) install_with_sender(sig, on_file_size_signal, blocked);
    else install(sig, on_ending_signal, blocked);
}

}  // namespace

void add_hasty_cleanup(hasty_cleanup cleanup)
{
    for (auto& slot : cleanups)
        if (slot.load() == cleanup) return;
    for (auto& slot : cleanups) {
        hasty_cleanup empty = nullptr;
        if (slot.compare_exchange_strong(empty, cleanup)) return;
    }
}

void remove_hasty_cleanup(hasty_cleanup cleanup)
{
    for (auto& slot : cleanups) {
        hasty_cleanup expected = cleanup;
        slot.compare_exchange_strong(expected, nullptr);
    }
}

void catch_ending_signals()
{
    sigset_t blocked;
    handled_mask(blocked);
    for_each_ending_signal([&](int s) {
        if (s != SIGINT || interrupt_handler.load() == nullptr) catch_as_ending(s, blocked);
    });
    for (int s : fault_signals)
        if (current(s).sa_handler != on_fault) install(s, on_fault, blocked);
}

void defer_ending_signals(bool on)
{
    if (on) {
        catch_ending_signals();
        // The watchdog of the main path; SIGALRM is not otherwise used.
        sigset_t blocked;
        handled_mask(blocked);
        if (current(SIGALRM).sa_handler != on_ending_signal) install(SIGALRM, on_ending_signal, blocked);
    }
    deferring = on ? 1 : 0;
}

int pending_ending_signal() { return pending; }

void end_by_signal(int sig)
{
    alarm(0);
    deferring = 0;
    run_cleanups();
    put_back(sig);
    sigset_t just_sig;
    sigemptyset(&just_sig);
    sigaddset(&just_sig, sig);
    pthread_sigmask(SIG_UNBLOCK, &just_sig, nullptr);
    raise(sig);
    // The disposition found before did not end the process (a handler that
    // returned): end it as a shell reports a signal.
    _exit(128 + sig);
}

void take_interrupts(void (*handler)(int))
{
    interrupt_handler.store(handler);
    sigset_t blocked;
    handled_mask(blocked);
    if (handler != nullptr) {
        if (current(SIGINT).sa_handler != on_ending_signal) install(SIGINT, on_ending_signal, blocked);
    } else if (ignored_from_the_start(SIGINT)) {
        put_back(SIGINT);
    } else {
        catch_as_ending(SIGINT, blocked);
    }
}

void set_signal_handler(int sig, void (*handler)(int))
{
    if (handler == nullptr) {
        put_back(sig);
        return;
    }
    sigset_t none;
    sigemptyset(&none);
    install(sig, handler, none);
}

void ignore_broken_pipes()
{
    sigset_t none;
    sigemptyset(&none);
    install(SIGPIPE, SIG_IGN, none);
}

bool was_ignored(int sig) { return ignored_from_the_start(sig); }

signals_held::signals_held()
{
    sigset_t all;
    handled_mask(all);
    pthread_sigmask(SIG_BLOCK, &all, &saved_);
}

signals_held::~signals_held() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

}  // namespace native
