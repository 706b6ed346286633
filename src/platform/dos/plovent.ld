/* A .COM program: one segment, loaded by DOS at offset 100h after the PSP.
   Code, data, the zeroed data and the stack must all stay below 64 KiB. */
OUTPUT_FORMAT(binary)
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
    .bss (NOLOAD) : {
        dos_bss_start = .;
        *(.bss .bss.*)
        *(COMMON)
        dos_bss_end = .;
    }
    /DISCARD/ : { *(.eh_frame) *(.comment) *(.note*) }
}

ASSERT(SIZEOF(.init_array) == 0, "static constructors would never run in PLOVENT.COM")
/* Leave at least 8 KiB of the 64 KiB segment for the stack. */
ASSERT(dos_bss_end <= 0xE000, "PLOVENT.COM code and data leave too little room for the stack")
