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

// 30h get DOS version: the major version (0 on DOS 1.x, which lacks 30h).
uint8_t dos_version_major();

// INT 20h program terminate: the only way out on DOS 1.x. Needs CS = PSP.
[[noreturn]] void dos_end_at_once();

// 4Ah resize memory block (ES = the block): true when DOS granted it.
bool dos_resize_block(uint16_t segment, uint16_t paragraphs);
