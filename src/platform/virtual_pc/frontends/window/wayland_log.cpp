#include "platform/virtual_pc/frontends/window/wayland_log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "native/visible_text.h"

namespace virtual_pc {
namespace {

// wl_log_func_t; no Wayland header is needed for it.
using log_handler = void (*)(const char* format, va_list arguments);
using set_log_handler = void (*)(log_handler);

bool saying = false;

void on_log(const char* format, va_list arguments)
{
    if (!saying) return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::string_view line(text);
    while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    native::print_message("plovent", line);
}

}  // namespace

void quiet_wayland_log()
{
    saying = false;
    // Loaded with SDL (which links it), or not at all.
    void* wayland = ::dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (wayland == nullptr) return;
    if (auto set = reinterpret_cast<set_log_handler>(::dlsym(wayland, "wl_log_set_handler_client"))) set(on_log);
}

void say_wayland_log() { saying = true; }

}  // namespace virtual_pc
