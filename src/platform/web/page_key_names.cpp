#include "platform/web/page_key_names.h"

#include <string>

#include "native/cp437.h"

namespace virtual_pc {
namespace {

struct named {
    std::string_view name;
    named_key key;
};

constexpr named page_names[] = {
    {"Escape", named_key::escape},     {"Esc", named_key::escape},
    {"Enter", named_key::enter},       {"Tab", named_key::tab},
    {"Backspace", named_key::backspace},
    {"Insert", named_key::insert},     {"Delete", named_key::delete_key},
    {"Home", named_key::home},         {"End", named_key::end},
    {"PageUp", named_key::page_up},    {"PageDown", named_key::page_down},
    {"ArrowUp", named_key::up},        {"ArrowDown", named_key::down},
    {"ArrowLeft", named_key::left},    {"ArrowRight", named_key::right},
};

// "F1" to "F12": the number, else 0.
int function_key_number(std::string_view name)
{
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return 0;
    int n = 0;
    for (char c : name.substr(1)) {
        if (c < '0' || c > '9') return 0;
        n = n * 10 + (c - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

}  // namespace

std::optional<pc_key> pc_key_of_page_key(std::string_view key_name, key_modifiers mods)
{
    for (const named& n : page_names)
        if (n.name == key_name) return pc_named_key(n.key, mods);
    if (int f = function_key_number(key_name)) return pc_function_key(f, mods);

    // A key that types a character has that character as its name; every
    // other name (Shift, Dead, Unidentified, ...) is longer than one
    // character once it is in CP437.
    std::string cp437 = utf8_to_cp437(key_name);
    if (cp437.size() != 1) return std::nullopt;
    auto c = (std::uint8_t)cp437[0];
    // Shift is already in the character typed ('A', '!').
    return pc_character_key(c, {false, mods.ctrl, mods.alt});
}

}  // namespace virtual_pc
