// Small string helpers for the freestanding core.
#pragma once
#include <stdint.h>

inline uint16_t text_length(const char* s)
{
    uint16_t n = 0;
    while (s[n] != 0) ++n;
    return n;
}

// Writes value in decimal into out (room for 12 bytes), returns out.
char* format_decimal(int32_t value, char* out);
