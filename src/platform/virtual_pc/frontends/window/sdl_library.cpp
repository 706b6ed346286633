/*
 * Opens the SDL2 shared library at run time and fills a table of function pointers from it, so
 * that callers reach SDL through the table and not through linking. The table is handed out only
 * when every name in the list was found; otherwise the caller gets null and a reason.
 */
#include "platform/virtual_pc/frontends/window/sdl_library.h"

#include <dlfcn.h>

namespace virtual_pc {

namespace {

// F is deduced from the table's field, so the untyped address takes the signature SDL's header
// declares. error is written only on failure.
template <typename F>
bool resolve(void* handle, const char* name, F& into, std::string& error)
{
    into = reinterpret_cast<F>(::dlsym(handle, name));
    if (!into) error = std::string("libSDL2 has no ") + name;
    return into != nullptr;
}

}  // namespace

const sdl_library* load_sdl(std::string& error)
{
    static sdl_library sdl{};
    static bool loaded = false;
    // Set only after full success, so a failed call is tried afresh next time.
    if (loaded) return &sdl;
    void* handle = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // Read once into a variable: dlerror clears its message, and a second call would return
        // null.
        const char* why = ::dlerror();
        error = std::string("libSDL2 cannot be loaded: ") + (why ? why : "unknown reason");
        return nullptr;
    }
    // The && chain stops at the first missing name, so error names that one.
    bool ok = resolve(handle, "SDL_SetHint", sdl.SetHint, error) && resolve(handle, "SDL_Init", sdl.Init, error) &&
              resolve(handle, "SDL_Quit", sdl.Quit, error) && resolve(handle, "SDL_GetError", sdl.GetError, error) &&
              resolve(handle, "SDL_CreateWindow", sdl.CreateWindow, error) &&
              resolve(handle, "SDL_DestroyWindow", sdl.DestroyWindow, error) &&
              resolve(handle, "SDL_GetWindowSurface", sdl.GetWindowSurface, error) &&
              resolve(handle, "SDL_UpdateWindowSurface", sdl.UpdateWindowSurface, error) &&
              resolve(handle, "SDL_UpdateWindowSurfaceRects", sdl.UpdateWindowSurfaceRects, error) &&
              resolve(handle, "SDL_MapRGB", sdl.MapRGB, error) && resolve(handle, "SDL_FillRect", sdl.FillRect, error) &&
              resolve(handle, "SDL_LockSurface", sdl.LockSurface, error) &&
              resolve(handle, "SDL_UnlockSurface", sdl.UnlockSurface, error) &&
              resolve(handle, "SDL_StartTextInput", sdl.StartTextInput, error) &&
              resolve(handle, "SDL_PollEvent", sdl.PollEvent, error) &&
              resolve(handle, "SDL_GetCurrentVideoDriver", sdl.GetCurrentVideoDriver, error) &&
              resolve(handle, "SDL_GetDisplayUsableBounds", sdl.GetDisplayUsableBounds, error) &&
              resolve(handle, "SDL_GetDisplayBounds", sdl.GetDisplayBounds, error) &&
              resolve(handle, "SDL_ShowCursor", sdl.ShowCursor, error) &&
              resolve(handle, "SDL_GetWindowWMInfo", sdl.GetWindowWMInfo, error);
    if (!ok) {
        ::dlclose(handle);
        return nullptr;
    }
    // The handle stays open from here on, which keeps the table's pointers valid.
    loaded = true;
    return &sdl;
}

}  // namespace virtual_pc
