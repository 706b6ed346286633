// DOS and machine services that only the DOS start-up and break entry use.
#pragma once
#include <stdint.h>

// The program's own segment: a .COM program runs with CS = DS = ES = SS =
// the segment of its PSP.
inline uint16_t program_segment()
{
    uint16_t segment;
    asm("movw %%cs, %0" : "=r"(segment));
    return segment;
}

// The stack pointer: where the stack stands now.
inline uint16_t stack_pointer()
{
    uint16_t sp;
    asm volatile("movw %%sp, %0" : "=r"(sp));
    return sp;
}

// 4Ah resize memory block (ES = the block): true when DOS granted it.
bool dos_resize_block(uint16_t segment, uint16_t paragraphs);
