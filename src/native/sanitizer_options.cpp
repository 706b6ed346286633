// Built into every program of the sanitizer build (and only there).
//
// The programs catch the faults themselves: they give back the terminal,
// remove an unfinished file, and die of the signal (native/signals.h).
// AddressSanitizer's own handler for them would report and end the process
// with status 1 instead, so the build leaves these signals to the programs;
// faults the sanitizers detect are reported as ever.
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"; }
