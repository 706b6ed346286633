// The IBM PC keyboard as the BIOS reports it: a key is a (character, scan
// code) pair. An extended key (function, cursor and Alt keys) has character
// 0 and is told by its scan code alone. Both front ends describe what was
// pressed in the same few terms and get the pair from here, so the terminal
// and the window give the same pair for the same key.
#pragma once
#include <cstdint>
#include <optional>

namespace virtual_pc {

struct pc_key {
    std::uint8_t character;
    std::uint8_t scan_code;
    friend bool operator==(const pc_key&, const pc_key&) = default;
};

// Character 03h is Ctrl-C: the front ends raise the break for it and never
// put it into the keyboard buffer.
inline constexpr std::uint8_t ctrl_c_character = 0x03;
inline bool is_break_key(const pc_key& k) { return k.character == ctrl_c_character; }

// The pair for a key the PC keyboard has no pair of its own for: a typed
// character with no CP437 form, or a terminal sequence for a key the PC
// lacks. Every key must reach the program, as every key does on the PC, so
// it gets '?', the character text uses for what it cannot show, with scan
// code 0, as the BIOS gives for a character typed by its code. The
// character is not 0, which would make the scan code a second character
// (the extended-key prefix), nor Escape, nor the break character.
inline constexpr pc_key unknown_key{'?', 0};

struct key_modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

enum class named_key {
    escape, enter, tab, backspace,
    insert, delete_key, home, end, page_up, page_down,
    up, down, left, right,
};

// The pair for a named key with modifiers; none where the PC keyboard gives
// nothing for the combination.
std::optional<pc_key> pc_named_key(named_key key, key_modifiers mods);

// The pair for function key F1 to F12 with modifiers (Alt before Ctrl
// before Shift, as the BIOS decides).
std::optional<pc_key> pc_function_key(int number, key_modifiers mods);

// The pair for a key that types the ASCII character c (as typed, so 'A' is
// Shift+A) with Ctrl or Alt held; none where the PC gives nothing. A
// character above 7Eh is a CP437 byte typed by other means: scan code 0.
std::optional<pc_key> pc_character_key(std::uint8_t c, key_modifiers mods);

// Scan code of the US-layout key that types the ASCII character c, or 0.
std::uint8_t pc_scan_code_of(std::uint8_t c);

}  // namespace virtual_pc
