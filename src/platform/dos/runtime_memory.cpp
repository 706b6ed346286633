// memcpy, memmove, memset and memcmp, which gcc may call even in
// freestanding code. Every near pointer lies in the program's one segment
// (DS = ES), so the string instructions serve directly.
#include "platform/dos/runtime_memory.h"

#include <stdint.h>

extern "C" {

void* memcpy(void* destination, const void* source, size_t n)
{
    uint32_t d = (uint32_t)(uintptr_t)destination;
    uint32_t s = (uint32_t)(uintptr_t)source;
    uint32_t count = n;
    asm volatile("rep movsb" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    return destination;
}

void* memmove(void* destination, const void* source, size_t n)
{
    uint32_t d = (uint32_t)(uintptr_t)destination;
    uint32_t s = (uint32_t)(uintptr_t)source;
    if (d <= s || d >= s + n) return memcpy(destination, source, n);
    // Overlapping with the destination above: copy from the end down.
    uint32_t count = n;
    d += n - 1;
    s += n - 1;
    asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(count) : : "memory");
    return destination;
}

void* memset(void* destination, int value, size_t n)
{
    uint32_t d = (uint32_t)(uintptr_t)destination;
    uint32_t count = n;
    asm volatile("rep stosb" : "+D"(d), "+c"(count) : "a"(value) : "memory");
    return destination;
}

int memcmp(const void* a, const void* b, size_t n)
{
    const unsigned char* p = (const unsigned char*)a;
    const unsigned char* q = (const unsigned char*)b;
    for (size_t i = 0; i < n; ++i)
        if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
    return 0;
}

}  // extern "C"
