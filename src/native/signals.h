// Every signal disposition of the native programs is set here.
//
// Every signal whose default action ends the process ends it in one of two
// ways, so that none leaves the terminal raw or a temporary file behind:
//
// - in haste, inside the handler: the registered hasty cleanups run (they
//   may only make async-signal-safe calls: give back the terminal, unlink a
//   temporary file), then the disposition found before is put back and the
//   signal raised again, so the process ends as the signal would have had
//   it (or a handler that was there before runs). So end SIGQUIT, SIGTRAP,
//   SIGSYS, SIGALRM and the faults (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
//   SIGABRT), and every other one while nothing polls;
// - on the main path, while it has said it polls (defer_ending_signals):
//   the others (SIGTERM, SIGHUP, SIGINT unless the program takes it,
//   SIGUSR1, SIGUSR2, SIGXCPU, SIGPROF, SIGVTALRM, SIGPWR, SIGIO, SIGPIPE
//   unless ignored, the real-time signals ...) only mark themselves
//   pending, the main path sees pending_ending_signal(), shuts down in its
//   own good order (finishes files, gives back the terminal) and calls
//   end_by_signal(). A second ending signal, or a main path that does not
//   come by within ending_grace_seconds (it is blocked in a call), ends it
//   in haste.
//
// SIGXFSZ that the kernel sends a writer past the file size limit ends
// nothing: the write fails with EFBIG, and that is reported as any failed
// write. SIGXFSZ from another process ends the process like SIGTERM.
//
// A signal the process was started with ignored (nohup's SIGHUP) stays
// ignored.
#pragma once
#include <signal.h>

namespace native {

// A cleanup the hasty end runs. It must be async-signal-safe.
using hasty_cleanup = void (*)();
// Adding one twice keeps one; at most a handful are held.
void add_hasty_cleanup(hasty_cleanup cleanup);
void remove_hasty_cleanup(hasty_cleanup cleanup);

// Installs the handlers of the ending signals (again, where something else
// has replaced them since). Cheap; call before anything that needs a
// cleanup exists.
void catch_ending_signals();

// From now on (or no longer) SIGTERM, SIGHUP and SIGINT are taken on the
// main path.
void defer_ending_signals(bool on);
inline constexpr unsigned ending_grace_seconds = 2;
// The deferred signal waiting for the main path, or 0.
int pending_ending_signal();
// After the main path's own shut-down: ends the process of sig, as the
// disposition found before would have (by default, killed by sig).
[[noreturn]] void end_by_signal(int sig);

// SIGINT goes to handler (which only notes it) instead of ending the
// process; nullptr gives SIGINT back to the ending signals.
void take_interrupts(void (*handler)(int));

// A plain handler for sig (SIGWINCH, SIGTSTP, SIGCONT ...), restarting
// interrupted calls; nullptr puts back the disposition found before.
void set_signal_handler(int sig, void (*handler)(int));
// The writes of a reader that went away fail with EPIPE instead of killing
// the process.
void ignore_broken_pipes();
// Whether sig was ignored when this process first looked at it (a shell
// without job control ignores SIGTSTP for its background jobs).
bool was_ignored(int sig);

// Blocks every signal this file handles for the life of the object, on
// this thread: for the moment between making a temporary file and
// registering it for cleanup.
class signals_held {
public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

private:
    sigset_t saved_;
};

}  // namespace native
