// SDL2, loaded when a window is asked for and not before: linked in, its
// chain of audio, X11 and Wayland libraries would cost every run (the
// terminal's too) some 5 MB of memory and part of its start-up time.
#pragma once
#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace virtual_pc {

struct sdl_library {
    decltype(&SDL_SetHint) SetHint;
    decltype(&SDL_Init) Init;
    decltype(&SDL_Quit) Quit;
    decltype(&SDL_GetError) GetError;
    decltype(&SDL_CreateWindow) CreateWindow;
    decltype(&SDL_DestroyWindow) DestroyWindow;
    decltype(&SDL_GetWindowSurface) GetWindowSurface;
    decltype(&SDL_UpdateWindowSurface) UpdateWindowSurface;
    decltype(&SDL_UpdateWindowSurfaceRects) UpdateWindowSurfaceRects;
    decltype(&SDL_MapRGB) MapRGB;
    decltype(&SDL_FillRect) FillRect;
    decltype(&SDL_LockSurface) LockSurface;
    decltype(&SDL_UnlockSurface) UnlockSurface;
    decltype(&SDL_StartTextInput) StartTextInput;
    decltype(&SDL_PollEvent) PollEvent;
    decltype(&SDL_GetCurrentVideoDriver) GetCurrentVideoDriver;
    decltype(&SDL_GetDisplayUsableBounds) GetDisplayUsableBounds;
    decltype(&SDL_GetDisplayBounds) GetDisplayBounds;
    decltype(&SDL_ShowCursor) ShowCursor;
    decltype(&SDL_GetWindowWMInfo) GetWindowWMInfo;
};

// The library's functions, loaded on the first call; null and a reason
// when it cannot be loaded.
const sdl_library* load_sdl(std::string& error);

}  // namespace virtual_pc
