// The Wayland compositor going away under the window. SDL then meets the
// failed connection in its event pump and says only SDL_QUIT, as it does
// when the window is closed; the window front end asks the connection
// itself which of the two it was.
#pragma once

namespace virtual_pc {

// True when the Wayland connection (a wl_display*, as SDL reports it) has
// failed for good: the compositor closed it or a protocol error ended it.
// False for a live connection, a null one, or without libwayland-client.
bool wayland_connection_broken(void* wl_display);

}  // namespace virtual_pc
