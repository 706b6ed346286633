#include "platform/virtual_pc/frontends/window/wayland_connection.h"

#include <dlfcn.h>

namespace virtual_pc {

bool wayland_connection_broken(void* wl_display)
{
    if (wl_display == nullptr) return false;
    // Loaded with SDL's Wayland video, or not at all; no Wayland header is
    // needed for wl_display_get_error(struct wl_display*).
    void* wayland = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (wayland == nullptr) return false;
    using get_error = int (*)(void*);
    auto error_of = reinterpret_cast<get_error>(::dlsym(wayland, "wl_display_get_error"));
    const bool broken = error_of != nullptr && error_of(wl_display) != 0;
    ::dlclose(wayland);  // drops only the reference NOLOAD took
    return broken;
}

}  // namespace virtual_pc
