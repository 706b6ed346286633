// INT 10h video services. Some BIOSes do not keep BP, SI and DI across
// INT 10h: BP is saved here, SI and DI are declared clobbered.
#include "platform/bios_services.h"

// 0Fh get current video mode: AL = mode, AH = columns, BH = active page.
uint8_t bios_video_mode()
{
    uint16_t ax = 0x0F00;
    uint16_t bx;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax), "=b"(bx)
                 :
                 : "cc", "memory", "si", "di");
    return (uint8_t)ax;
}

// 00h set video mode: AL = mode.
void bios_set_video_mode(uint8_t mode)
{
    uint16_t ax = mode;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax)
                 :
                 : "cc", "memory", "si", "di");
}

// 1012h set block of DAC registers: BX = first register, CX = count,
// ES:DX = red, green, blue bytes (0 to 63) per register.
void bios_set_dac_block(uint16_t first, uint16_t count, const uint8_t* rgb)
{
    uint16_t ax = 0x1012;
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%es\n\t"
        "pushw %%ds\n\t"
        "popw %%es\n\t"
        "int $0x10\n\t"
        "popw %%es\n\t"
        "popl %%ebp"
        : "+a"(ax)
        : "b"(first), "c"(count), "d"((uint16_t)(uintptr_t)rgb)
        : "cc", "memory", "si", "di");
}

// 02h set cursor position: BH = page, DH = row, DL = column.
void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column)
{
    uint16_t ax = 0x0200;
    asm volatile("pushl %%ebp\n\tint $0x10\n\tpopl %%ebp"
                 : "+a"(ax)
                 : "b"((uint16_t)(page << 8)), "d"((uint16_t)(row << 8 | column))
                 : "cc", "memory", "si", "di");
}
