#include "control/decimal.h"

bool parse_decimal(const char* text, int16_t* value)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\v' || *p == '\f' || *p == '\r') ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    // Only the value modulo 65,536 matters, so 16-bit wrap-around while
    // accumulating gives the same result as converting the whole number.
    uint16_t n = 0;
    while (*p >= '0' && *p <= '9') n = (uint16_t)(n * 10u + (uint16_t)(*p++ - '0'));
    if (negative) n = (uint16_t)(0u - n);
    *value = (int16_t)n;
    return true;
}
