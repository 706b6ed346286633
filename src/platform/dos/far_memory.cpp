// Far memory: block moves and byte access through the segment registers.
// gcc's code takes DS = ES = the program's segment for granted, so each
// routine puts back what it changes. Offsets go in zero-extended, so the
// string instructions are right whichever address size they use.
#include "platform/far_memory.h"

void far_copy(far_ptr dst, far_ptr src, uint16_t n)
{
    uint32_t source = src.offset;
    uint32_t destination = dst.offset;
    uint32_t count = n;
    asm volatile(
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "movw %w[dst_segment], %%es\n\t"
        "movw %w[src_segment], %%ds\n\t"
        "rep movsb\n\t"
        "popw %%es\n\t"
        "popw %%ds"
        : "+S"(source), "+D"(destination), "+c"(count)
        : [dst_segment] "a"(dst.segment), [src_segment] "d"(src.segment)
        : "memory");
}

void far_copy_from_near(far_ptr dst, const void* src, uint16_t n)
{
    uint32_t source = (uint16_t)(uintptr_t)src;
    uint32_t destination = dst.offset;
    uint32_t count = n;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[dst_segment], %%es\n\t"
        "rep movsb\n\t"
        "popw %%es"
        : "+S"(source), "+D"(destination), "+c"(count)
        : [dst_segment] "a"(dst.segment)
        : "memory");
}

uint8_t far_read_byte(far_ptr p)
{
    uint8_t value;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "movb %%es:(%k[offset]), %[value]\n\t"
        "popw %%es"
        : [value] "=q"(value)
        : [segment] "r"(p.segment), [offset] "r"((uint32_t)p.offset)
        : "memory");
    return value;
}

void far_write_byte(far_ptr p, uint8_t value)
{
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "movb %[value], %%es:(%k[offset])\n\t"
        "popw %%es"
        :
        : [segment] "r"(p.segment), [offset] "r"((uint32_t)p.offset), [value] "q"(value)
        : "memory");
}
