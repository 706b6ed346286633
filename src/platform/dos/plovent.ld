/* A .COM program: one segment, loaded by DOS at offset 100h after the PSP.
   Code, data, the zeroed data and the stack must all stay below 64 KiB.
   The link makes an ELF file; the build copies its loaded bytes out flat. */
ENTRY(_start)

SECTIONS
{
    . = 0x100;
    .text : {
        *(.startup)
        *(.text .text.*)
    }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    /* The core has no static constructors; this section must stay empty. */
    .init_array : { *(.init_array .init_array.* .ctors .ctors.*) }
    /* The tables of position-independent and dynamically linked code, which
       an ELF link always offers: nothing here uses them, so they must stay
       empty too. */
    .got : { *(.got .got.plt .igot.plt) }
    .plt : { *(.plt .iplt) }
    .rel : { *(.rel.*) }
    .bss (NOLOAD) : {
        dos_bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        dos_bss_end = .;
    }
    /DISCARD/ : { *(.eh_frame) *(.comment) *(.note*) }
}

/* A wait's reading of the tick count (bios_ticks_waiting) is an ordinary
   reading on the PC: the timer's interrupt ends every HLT, so no wait can
   sleep past a tick here. The caller pushes and removes the argument, so
   bios_ticks itself answers it, and the code stays what it was. */
PROVIDE(_Z18bios_ticks_waitingj = _Z10bios_ticksv);

ASSERT(SIZEOF(.init_array) == 0, "static constructors would never run in PLOVENT.COM")
ASSERT(SIZEOF(.got) + SIZEOF(.plt) + SIZEOF(.rel) == 0, "PLOVENT.COM cannot hold dynamic linking tables")
/* Leave at least 8 KiB of the 64 KiB segment for the stack. */
ASSERT(dos_bss_end <= 0xE000, "PLOVENT.COM code and data leave too little room for the stack")
