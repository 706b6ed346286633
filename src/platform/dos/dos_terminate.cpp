// INT 21h program end.
#include "platform/dos_services.h"

// 4Ch terminate with return code: AL = the exit status. DOS closes the
// files still open, frees the program's memory and puts INT 22h to 24h back.
void dos_terminate(uint8_t status)
{
    uint16_t ax = (uint16_t)(0x4C00 | status);
    asm volatile("int $0x21" : : "a"(ax) : "memory");
    __builtin_unreachable();
}
