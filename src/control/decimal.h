// The loop-count conversion: a "%d" reading of an argument.
#pragma once
#include <stdint.h>

// Skips leading white space (blank, tab, LF, VT, FF, CR), takes one optional
// sign and then decimal digits up to the first non-digit; the rest is
// ignored. The number is reduced modulo 65,536 to a signed 16-bit value
// ("70000" gives 4464, "40000" gives -25536). Returns false, leaving *value
// alone, when no digit follows.
bool parse_decimal(const char* text, int16_t* value);
