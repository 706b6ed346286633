// INT 21h version and the DOS 1.x way out.
#include "platform/dos/startup_services.h"

// 30h get DOS version number: AL = major, AH = minor (BX, CX: OEM and
// serial, clobbered). DOS 1.x has no 30h and leaves AL = 0.
uint8_t dos_version_major()
{
    uint16_t ax = 0x3000;
    asm volatile("int $0x21" : "+a"(ax) : : "bx", "cx", "memory");
    return (uint8_t)ax;
}

// INT 20h program terminate, exit status 0: works on every DOS version
// when CS is the PSP's segment, as it is for a .COM program.
void dos_end_at_once()
{
    asm volatile("int $0x20");
    __builtin_unreachable();
}
