# First bytes of PLOVENT.COM, at CS:0100h. Everything up to
# dos_start_on_386 is plain 8086 code, so that any processor gets far
# enough to learn it cannot run the rest: it checks the DOS version, then
# that the processor is a 386 or later, since gcc's 16-bit code uses 386
# instructions and 32-bit registers throughout.
#
# The DOS version comes first: below DOS 2.0 the program ends at once,
# printing nothing, whatever the processor. DOS 1.x has neither 40h nor
# 4Ch, so the processor message and its exit status need DOS 2.0 anyway.
        .code16
        .section .startup, "ax"
        .globl _start
_start:
        # 30h get DOS version number: AL = major version (BX and CX, the
        # OEM and serial number, are clobbered). DOS 1.x has no 30h and
        # leaves AL = 0.
        movw    $0x3000, %ax
        int     $0x21
        cmpb    $2, %al
        jb      end_on_dos_1
        movb    %al, %dl                # kept for dos_start

        # FLAGS bits 12 to 15 tell the processors apart: an 8086 or 8088
        # (and an 80186) keeps all four set, a 286 in real mode keeps them
        # all clear, a 386 or later lets a program set bits 12 to 14 (IOPL
        # and NT) and clear them again.
        pushfw
        popw    %cx                     # CX = FLAGS as DOS left them
        movw    %cx, %ax
        andw    $0x0FFF, %ax            # try to clear bits 12 to 15
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        andw    $0xF000, %ax
        cmpw    $0xF000, %ax
        je      end_before_386          # still all set: 8086, 8088 or 80186
        movw    %cx, %ax
        orw     $0x7000, %ax            # try to set bits 12 to 14
        pushw   %ax
        popfw
        pushfw
        popw    %ax
        pushw   %cx
        popfw                           # FLAGS back as DOS left them
        testw   $0x7000, %ax
        jnz     dos_start_on_386        # a 386 or later
                                        # still all clear: a 286
end_before_386:
        # 40h write to file or device: BX = 2, standard error (the console
        # even when standard output is redirected), CX bytes from DS:DX.
        movw    $0x4000, %ax
        movw    $2, %bx
        movw    $processor_message_end - processor_message, %cx
        movw    $processor_message, %dx
        int     $0x21
        # 4Ch terminate with return code: AL = 3, the program's error status.
        movw    $0x4C03, %ax
        int     $0x21

end_on_dos_1:
        # INT 20h program terminate, exit status 0: works on every DOS
        # version when CS is the PSP's segment, as it is for a .COM program.
        int     $0x20

# From here on the processor is a 386 or later.
        .globl  dos_start_on_386
dos_start_on_386:
        # The stack goes at the top of the program's block, 64 KiB up when
        # the block is that large. DOS puts it there, but not every DOS
        # does for a smaller block (DOSBox leaves SP = FFFEh, outside it,
        # where pushes and the zeroed data would land on memory that is not
        # the program's). The word at PSP:0002h is the segment just past
        # the block; nothing on the stack is needed, the program never
        # returns to DOS through it.
        movw    2, %ax
        movw    %cs, %cx
        subw    %cx, %ax                # AX = the block's paragraphs
        cmpw    $0x1000, %ax
        jae     stack_placed            # 64 KiB or more: SP stays
        shlw    $4, %ax
        movw    %ax, %sp                # the first push lands at its top
stack_placed:
        # DOS sets only SP, but gcc's 16-bit code addresses memory through
        # 32-bit registers: clear the upper halves of ESP and EBP before any
        # C++ runs. dos_start takes the DOS major version in AL.
        movzwl  %sp, %esp
        xorl    %ebp, %ebp
        movzbl  %dl, %eax
        jmp     dos_start

        .section .rodata
processor_message:
        .ascii  "PLOVENT needs a 386 or later processor\r\n"
processor_message_end:

        # The stack needs no execute permission (this is for the link only).
        .section .note.GNU-stack, "", @progbits
