#include "base/text.h"

char* format_decimal(int32_t value, char* out)
{
    char digits[11];
    uint32_t magnitude = value < 0 ? 0u - (uint32_t)value : (uint32_t)value;
    int n = 0;
    do {
        digits[n++] = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int i = 0;
    if (value < 0) out[i++] = '-';
    while (n > 0) out[i++] = digits[--n];
    out[i] = 0;
    return out;
}
