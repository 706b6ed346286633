// INT 21h direct console output.
#include "platform/dos_services.h"

// 06h direct console I/O: DL = the character, written untranslated with no
// Ctrl-C test. DL = FFh would read the console instead, so that byte is not
// sent.
void dos_console_out(char c)
{
    if ((uint8_t)c == 0xFF) return;
    uint16_t ax = 0x0600;
    asm volatile("int $0x21" : "+a"(ax) : "d"((uint16_t)(uint8_t)c) : "cc", "memory");
}
