// A Wayland compositor of the test's own: weston, drawing its one output
// into a window of an X server (a virtual_x_server), so that a screenshot
// of that X server shows what the compositor shows. Its socket lives in a
// private runtime folder of its own. Stopped when this goes.
#pragma once
#include <sys/types.h>

#include <string>

#include "temp_folder.h"

namespace plovent_test {

// For a client's environment, in the sanitizer build: what the libraries
// under a Wayland window keep to the end (the GL driver, unloaded by then,
// so LeakSanitizer names no module for it, and fontconfig's caches, through
// the window's decorations) would be reported as leaks of the program.
// Everything else the sanitizers find is still fatal.
inline constexpr const char* wayland_leaks_unchecked = "ASAN_OPTIONS=detect_leaks=0";

class wayland_compositor {
public:
    // On X display x_display (":N"), an output of width x height at its
    // top left corner.
    wayland_compositor(const std::string& x_display, int width, int height);
    ~wayland_compositor();
    wayland_compositor(const wayland_compositor&) = delete;
    wayland_compositor& operator=(const wayland_compositor&) = delete;

    // False when weston is not there or did not start.
    bool running() const { return pid_ > 0; }
    // What a client needs: XDG_RUNTIME_DIR=... and WAYLAND_DISPLAY=...
    std::string runtime_dir_setting() const { return "XDG_RUNTIME_DIR=" + runtime_.path(); }
    std::string display_setting() const { return "WAYLAND_DISPLAY=" + socket_; }
    // Ends the compositor now, as a display that goes away under its clients.
    void stop();

private:
    temp_folder runtime_;
    std::string socket_ = "plovent-test";
    pid_t pid_ = -1;
};

}  // namespace plovent_test
