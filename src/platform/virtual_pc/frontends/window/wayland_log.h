// libwayland-client's own messages. SDL tries Wayland while it looks for a
// windowing system, and with none there the library prints "error:
// XDG_RUNTIME_DIR is invalid or not set in the environment." on standard
// error before plovent's own line says the window is not available. Those
// attempts stay quiet; once a window is open, the library's messages are
// said as plovent's (shown safely, as every message of the program).
#pragma once

namespace virtual_pc {

// Before SDL looks for a windowing system. Nothing happens when SDL did not
// bring libwayland-client with it.
void quiet_wayland_log();
// Once the window's system answered.
void say_wayland_log();

}  // namespace virtual_pc
