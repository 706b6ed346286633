// Built into every program of the sanitizer build (and only there).
//
// The programs catch the faults themselves: they give back the terminal,
// remove an unfinished file, and die of the signal (native/signals.h).
// AddressSanitizer's own handler for them would report and end the process
// with status 1 instead, so the build leaves these signals to the programs;
// faults the sanitizers detect are reported as ever.
extern "C" const char* __asan_default_options() { return "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"; }

// A window whose display went away is left as the libraries had it (SDL_Quit
// would call into the dead connection, see frontends/window/x11_connection.h),
// so what SDL's D-Bus connection holds is never freed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
