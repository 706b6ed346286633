#include "animation/ticks.h"

#include "platform/bios_services.h"

int32_t read_ticks() { return bios_ticks(); }

void wait_ticks(uint16_t n)
{
    // Counting the changes of the count, rather than comparing with
    // start + n, keeps the wait right when the count goes back to 0 at
    // midnight. A reading that went down is midnight: one change.
    int32_t last = read_ticks();
    uint32_t changes = 0;
    while (changes <= n) {
        // The changes still to come tell the platform how long the rest
        // of the wait is, so it can sleep through it rather than wake at
        // every tick.
        int32_t now = bios_ticks_waiting(n + 1 - changes);
        if (now > last) changes += (uint32_t)(now - last);
        else if (now < last) changes += 1;
        last = now;
    }
}
