// INT 1Ah time of day, and the idle wait between ticks.
#include "platform/bios_services.h"

namespace {
int32_t previous_reading = -1;
}

// 00h read system clock counter: CX:DX = ticks since midnight (the timer
// runs at 1,193,180 / 65,536 = 18.2 Hz, 1,573,040 = 1800B0h ticks a day);
// AL = midnight flag, not read.
//
// A reading equal to the previous one means the caller is waiting for the
// next tick: HLT until the next interrupt instead of asking again at once,
// so the machine (or an emulator) is not kept busy. The timer's interrupt,
// or a key's, ends the HLT; the caller's pace and polls are unchanged.
int32_t bios_ticks()
{
    uint16_t ax = 0x0000;
    uint16_t cx;
    uint16_t dx;
    asm volatile("int $0x1a" : "+a"(ax), "=c"(cx), "=d"(dx) : : "cc", "memory");
    int32_t reading = (int32_t)((uint32_t)cx << 16 | dx);
    if (reading == previous_reading) asm volatile("sti\n\thlt" : : : "memory");
    previous_reading = reading;
    return reading;
}
