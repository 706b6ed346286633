# First bytes of PLOVENT.COM, at CS:0100h. DOS sets only SP, but gcc's
# 16-bit code addresses memory through 32-bit registers: clear the upper
# halves of ESP and EBP before any C++ runs.
        .code16gcc
        .section .startup, "ax"
        .globl _start
_start:
        movzwl  %sp, %esp
        xorl    %ebp, %ebp
        jmp     dos_start
