// The BIOS tick clock and the tick delay.
#pragma once
#include <stdint.h>

int32_t read_ticks();

// Returns at the (n + 1)-th change of the tick count after its first
// reading: after more than n and at most n + 1 tick periods, across midnight
// too.
void wait_ticks(uint16_t n);
