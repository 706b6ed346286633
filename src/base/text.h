// Small string helpers for the freestanding core.
#pragma once
#include <stdint.h>

// The length of s up to its 0, but at most `most`: counting stops there,
// so a text longer than a 16-bit count can hold (the native build takes
// arguments of any length) gives a bound instead of wrapping round.
inline uint16_t text_length(const char* s, uint16_t most = 0xFFFF)
{
    uint16_t n = 0;
    while (n < most && s[n] != 0) ++n;
    return n;
}

// Writes value in decimal into out (room for 12 bytes), returns out.
char* format_decimal(int32_t value, char* out);
