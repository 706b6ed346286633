// The virtual PC's keyboard: a BIOS-style buffer of (character, scan code)
// pairs that the key sources fill, read by DOS a character at a time.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/virtual_pc/machine/display.h"

namespace virtual_pc {

void keyboard_reset(std::vector<std::unique_ptr<key_source>> sources);

// Moves whatever keys have arrived from every source into the buffer.
void poll_key_sources();

// A character is waiting for DOS (a key, or the scan code half of an
// extended key).
bool character_waiting();

// No character is waiting and none can come: every key source is
// exhausted.
bool no_character_can_come();

// The next character: a key's character, or for an extended key 0 and then,
// at the next call, its scan code. Only when character_waiting().
std::uint8_t take_character();

// The key sink the sources fill (keys, and the break).
key_sink& keyboard_sink();

void key_sources_shut_down() noexcept;

}  // namespace virtual_pc
