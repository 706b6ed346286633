// The key poll, the key reader and the extended-key table.
#pragma once
#include <stdint.h>

enum { key_escape = 27 };

// 255 when a character is waiting on standard input, else 0. The key stays
// in the buffer.
uint16_t key_waiting();

// The key code of an extended key's scan code: the table's entry for 00h to
// 8Fh, and 0 beyond it.
uint8_t extended_key_code(uint8_t scan_code);

// Reads one key with echo: its character, or for a key that gives a zero
// character (function keys, cursor keys, Alt combinations) the table's entry
// for the scan code that follows.
uint16_t read_key();

// Reads the key that ends the animation and sets the exit status: 2 for
// Escape, 1 for any other key. Returns 255.
uint16_t on_key();
