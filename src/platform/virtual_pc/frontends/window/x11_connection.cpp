#include "platform/virtual_pc/frontends/window/x11_connection.h"

#include <dlfcn.h>

namespace virtual_pc {
namespace {

// Xlib's XIOErrorHandler takes a Display*; the handler never looks at it,
// so no X header is needed (SDL loads Xlib itself).
using io_error_handler = int (*)(void* display);
using set_io_error_handler = io_error_handler (*)(io_error_handler);

void (*lost_handler)() = nullptr;

int on_io_error(void*)
{
    lost_handler();
    return 0;  // not reached: Xlib would end the process with status 1
}

}  // namespace

bool when_x11_connection_lost(void (*on_lost)())
{
    // Already loaded by SDL's X11 video, or not used at all.
    void* xlib = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return false;
    auto set = reinterpret_cast<set_io_error_handler>(::dlsym(xlib, "XSetIOErrorHandler"));
    if (set == nullptr) return false;
    lost_handler = on_lost;
    set(on_io_error);
    return true;
}

}  // namespace virtual_pc
