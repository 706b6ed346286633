// INT 21h console input. DOS runs INT 23h from inside these when it meets
// Ctrl-C or Ctrl-Break.
#include "platform/dos_services.h"

namespace {
inline uint8_t console_call(uint8_t function)
{
    uint16_t ax = (uint16_t)(function << 8);
    asm volatile("int $0x21" : "+a"(ax) : : "cc", "memory");
    return (uint8_t)ax;
}
}  // namespace

// 0Bh check standard input status: AL = FFh when a character is waiting.
uint8_t dos_input_status() { return console_call(0x0B); }

// 01h character input with echo: AL = the character, echoed to standard
// output; 0 for an extended key, whose scan code the next call returns.
uint8_t dos_read_char_echo() { return console_call(0x01); }

// 08h character input without echo: AL = the character.
uint8_t dos_read_char() { return console_call(0x08); }
