// Ctrl-C and Ctrl-Break: the program's handler on INT 23h.
#include <stdint.h>

#include "platform/dos/startup_services.h"
#include "platform/dos_services.h"

extern "C" {
// The INT 23h entry below and the values it reads.
void dos_break_entry();
[[noreturn]] void dos_break_entered();
uint16_t dos_break_stack_top;
}

namespace {
void (*registered_handler)(int);
uint16_t previous_offset;
uint16_t previous_segment;

enum { signal_interrupt = 2 };  // the break handler's argument; unused by it
}  // namespace

// DOS raises INT 23h from inside a console call with its own idea of DS, ES
// and the stack. The entry makes them the program's again: DS = ES = SS =
// CS, and a stack that starts where it stood when the handler was
// installed (everything below that point belongs to calls that will never
// be returned to, since the break handler ends the program).
asm(
    "   .text\n"
    "   .globl dos_break_entry\n"
    "dos_break_entry:\n"
    "   movw    %cs, %ax\n"
    "   movw    %ax, %ds\n"
    "   movw    %ax, %es\n"
    "   movw    %ax, %ss\n"                    // interrupts wait one instruction:
    "   movzwl  dos_break_stack_top, %esp\n"   // long enough to set the stack too
    "   xorl    %ebp, %ebp\n"
    "   cld\n"
    "   sti\n"
    "   jmp     dos_break_entered\n");

void dos_break_entered()
{
    // 25h set interrupt vector, AL = 23h, DS:DX = the vector that was there
    // before, so that a second Ctrl-C goes to it.
    asm volatile(
        "pushw %%ds\n\t"
        "movw %w[segment], %%ds\n\t"
        "int $0x21\n\t"
        "popw %%ds"
        :
        : "a"((uint16_t)0x2523), "d"(previous_offset), [segment] "b"(previous_segment)
        : "cc", "memory");
    registered_handler(signal_interrupt);
    // The handler never returns; should it, the program still ends.
    dos_terminate(1);
}

void dos_set_break_handler(void (*handler)(int))
{
    registered_handler = handler;
    dos_break_stack_top = stack_pointer();

    // 35h get interrupt vector, AL = 23h: ES:BX = the current handler.
    uint16_t ax = 0x3523;
    uint16_t offset;
    uint16_t segment;
    asm volatile(
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "movw %%es, %w[segment]\n\t"
        "popw %%es"
        : "+a"(ax), "=b"(offset), [segment] "=d"(segment)
        :
        : "cc", "memory");
    previous_offset = offset;
    previous_segment = segment;

    // 25h set interrupt vector, AL = 23h, DS:DX = the entry above (DS is
    // the program's segment).
    asm volatile("int $0x21"
                 :
                 : "a"((uint16_t)0x2523), "d"((uint16_t)(uintptr_t)&dos_break_entry)
                 : "cc", "memory");
}
