#include "platform/virtual_pc/frontends/window/sdl_keys.h"

#include "native/utf8.h"
#include "native/cp437.h"

namespace virtual_pc {

namespace {

std::optional<named_key> named_key_for(SDL_Scancode sc, bool num_lock)
{
    switch (sc) {
    case SDL_SCANCODE_ESCAPE: return named_key::escape;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return named_key::enter;
    case SDL_SCANCODE_TAB: return named_key::tab;
    case SDL_SCANCODE_BACKSPACE: return named_key::backspace;
    case SDL_SCANCODE_INSERT: return named_key::insert;
    case SDL_SCANCODE_DELETE: return named_key::delete_key;
    case SDL_SCANCODE_HOME: return named_key::home;
    case SDL_SCANCODE_END: return named_key::end;
    case SDL_SCANCODE_PAGEUP: return named_key::page_up;
    case SDL_SCANCODE_PAGEDOWN: return named_key::page_down;
    case SDL_SCANCODE_UP: return named_key::up;
    case SDL_SCANCODE_DOWN: return named_key::down;
    case SDL_SCANCODE_LEFT: return named_key::left;
    case SDL_SCANCODE_RIGHT: return named_key::right;
    default: break;
    }
    if (num_lock) return std::nullopt;  // the keypad types digits
    switch (sc) {
    case SDL_SCANCODE_KP_7: return named_key::home;
    case SDL_SCANCODE_KP_8: return named_key::up;
    case SDL_SCANCODE_KP_9: return named_key::page_up;
    case SDL_SCANCODE_KP_4: return named_key::left;
    case SDL_SCANCODE_KP_6: return named_key::right;
    case SDL_SCANCODE_KP_1: return named_key::end;
    case SDL_SCANCODE_KP_2: return named_key::down;
    case SDL_SCANCODE_KP_3: return named_key::page_down;
    case SDL_SCANCODE_KP_0: return named_key::insert;
    case SDL_SCANCODE_KP_PERIOD: return named_key::delete_key;
    default: return std::nullopt;
    }
}

}  // namespace

sdl_press_result pc_key_for_press(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod)
{
    key_modifiers mods;
    mods.shift = (mod & KMOD_SHIFT) != 0;
    mods.ctrl = (mod & KMOD_CTRL) != 0;
    mods.alt = (mod & KMOD_ALT) != 0;
    sdl_press_result r;

    if (scancode == SDL_SCANCODE_PAUSE) {  // Ctrl+Pause is Ctrl+Break
        r.is_break = mods.ctrl;
        return r;
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        r.key = pc_function_key(scancode - SDL_SCANCODE_F1 + 1, mods);
        return r;
    }
    if (std::optional<named_key> named = named_key_for(scancode, (mod & KMOD_NUM) != 0)) {
        r.key = pc_named_key(*named, mods);
        return r;
    }
    if (sym < 0x20 || sym > 0x7E) {
        // Keypad digits and operators with Num Lock, and other keys that
        // type something, come as text.
        r.types_text = !mods.ctrl && !mods.alt;
        return r;
    }
    if (!mods.ctrl && !mods.alt) {
        r.types_text = true;
        return r;
    }
    // Ctrl or Alt with a character key: the PC pair from the key's
    // unshifted character.
    r.key = pc_character_key(static_cast<std::uint8_t>(sym), mods);
    if (r.key && is_break_key(*r.key)) {
        r.key.reset();
        r.is_break = true;
    }
    return r;
}

std::vector<pc_key> pc_keys_for_text(std::string_view utf8)
{
    std::vector<pc_key> keys;
    while (!utf8.empty()) {
        native::utf8_character d = native::decode_utf8(utf8);
        if (d.status != native::utf8_status::ok) {
            // SDL hands over whole characters; a byte that is not one is
            // still a key that was pressed.
            keys.push_back(unknown_key);
            utf8.remove_prefix(1);
            continue;
        }
        utf8.remove_prefix(d.length);
        std::optional<std::uint8_t> c = unicode_to_cp437(d.code);
        if (d.code >= 0x20 && d.code <= 0x7E) {
            keys.push_back(pc_character_key(static_cast<std::uint8_t>(d.code), {}).value_or(unknown_key));
        } else if (c && *c >= 0x80) {
            keys.push_back(pc_key{*c, 0});  // no key of its own: typed by its code
        } else {
            keys.push_back(unknown_key);  // no CP437 form, or only a control byte's glyph
        }
    }
    return keys;
}

}  // namespace virtual_pc
