// The X server going away under the window. Xlib then calls its I/O error
// handler from inside whatever SDL call was running; the default one prints
// its own line and calls exit(1) there, so the recording was never
// finished, and the exit's own shut-down met the dead connection again and
// spun. The window front end's handler ends the run its own way instead.
#pragma once

namespace virtual_pc {

// Has on_lost called (on the thread whose X call failed) when the X server
// connection SDL opened breaks. on_lost must not return. False when SDL's
// video is not on X11 (Xlib is not loaded).
bool when_x11_connection_lost(void (*on_lost)());

}  // namespace virtual_pc
