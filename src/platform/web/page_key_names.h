// Keys as the page reports them (a keyboard event's key name and its
// modifiers) turned into the PC keyboard's (character, scan code) pairs,
// through the same rules as the terminal and the window.
#pragma once
#include <optional>
#include <string_view>

#include "platform/virtual_pc/machine/pc_keys.h"

namespace virtual_pc {

// None for keys that give the PC nothing by themselves (Shift, Control,
// Alt, Caps Lock, dead keys, ...).
std::optional<pc_key> pc_key_of_page_key(std::string_view key_name, key_modifiers mods);

}  // namespace virtual_pc
