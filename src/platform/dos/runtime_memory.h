// The C library's block routines, which the DOS build provides itself
// (runtime_memory.cpp): the machine's C library headers are not for it.
#pragma once
#include <stddef.h>

extern "C" {
void* memcpy(void* destination, const void* source, size_t n);
void* memmove(void* destination, const void* source, size_t n);
void* memset(void* destination, int value, size_t n);
int memcmp(const void* a, const void* b, size_t n);
}
