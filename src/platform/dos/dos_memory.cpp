// INT 21h memory services.
#include "platform/dos/startup_services.h"
#include "platform/dos_services.h"

// 48h allocate memory: BX = paragraphs; carry clear: AX = segment of the
// block; carry set: BX = the largest free block, ignored here.
uint16_t dos_allocate(uint16_t paragraphs)
{
    uint16_t ax = 0x4800;
    uint16_t bx = paragraphs;
    bool refused;
    asm volatile("int $0x21" : "=@ccc"(refused), "+a"(ax), "+b"(bx) : : "memory");
    return refused ? 0 : ax;
}

// 4Ah resize memory block: ES = the block's segment, BX = new size in
// paragraphs; carry set when it cannot grow that far.
bool dos_resize_block(uint16_t segment, uint16_t paragraphs)
{
    uint16_t ax = 0x4A00;
    uint16_t bx = paragraphs;
    bool refused;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "int $0x21\n\t"
        "popw %%es"
        : "=@ccc"(refused), "+a"(ax), "+b"(bx)
        : [segment] "d"(segment)
        : "memory");
    return !refused;
}
