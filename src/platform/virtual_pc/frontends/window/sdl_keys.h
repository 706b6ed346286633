// SDL key presses as PC key pairs. A press that types text gives no pair
// here: its character comes with the text event that follows, which is how
// the keyboard layout and Shift are respected.
#pragma once
#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/virtual_pc/machine/pc_keys.h"

namespace virtual_pc {

struct sdl_press_result {
    bool types_text = false;     // the character comes with SDL_TEXTINPUT
    std::optional<pc_key> key;   // a pair to put into the keyboard now
    bool is_break = false;       // Ctrl+C or Ctrl+Break
};

sdl_press_result pc_key_for_press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod);

// The pairs for the text of an SDL_TEXTINPUT event (UTF-8): each character
// as its CP437 byte with the US-layout scan code; a character with no CP437
// byte of 20h or more is unknown_key, so that it still ends the run.
std::vector<pc_key> pc_keys_for_text(std::string_view utf8);

}  // namespace virtual_pc
