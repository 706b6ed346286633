// PROBE.COM: a helper the DOSBox checks run from their batch files to see
// what a batch file cannot: the BIOS tick count, the video mode and the text
// screen, each written to standard output.
//   PROBE T   the tick count, in decimal
//   PROBE M   the current video mode, in decimal
//   PROBE S   the text screen, one line per row, trailing blanks dropped
//   PROBE A   its own arguments, one a line between [ and ], name first
//   PROBE B   installs the break handler and raises INT 23h itself, with
//             DS, ES and the stack somewhere else, as DOS may; the handler
//             reports whether the previous vector is back and ends with 7
//   PROBE R n takes n KiB of conventional memory and stays resident, so
//             that the programs run after it find that much less
//   PROBE H n stays resident leaving a hole of n KiB below a block that
//             holds the rest of memory, its first 64 KiB marked: the next
//             program is loaded into the hole
//   PROBE K   walks the chain of memory blocks: says whether it is intact
//             and how many paragraphs of the marked block have changed
#include <stdint.h>

#include "base/text.h"
#include "control/program.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/far_memory.h"

namespace {

void write_text(const char* text) { dos_write(1, text, text_length(text)); }

// The number in decimal, and a line end.
void write_number(uint32_t value)
{
    char digits[12];
    write_text(format_decimal((int32_t)value, digits));
    write_text("\r\n");
}

// The text page at B800:0000, with the column count the BIOS keeps at
// 0040:004Ah and the row count (less one) at 0040:0084h.
void write_screen()
{
    uint16_t columns = far_read_byte(far_address(0x40, 0x4A));
    uint16_t rows = (uint16_t)(far_read_byte(far_address(0x40, 0x84)) + 1);
    if (columns == 0 || columns > 132) columns = 80;
    if (rows < 25 || rows > 60) rows = 25;
    for (uint16_t r = 0; r < rows; ++r) {
        char line[134];
        uint16_t n = 0;
        for (uint16_t c = 0; c < columns; ++c) {
            line[n++] = (char)far_read_byte(far_address(0xB800, (uint16_t)((r * columns + c) * 2)));
        }
        while (n > 0 && (line[n - 1] == ' ' || line[n - 1] == 0)) --n;
        line[n++] = '\r';
        line[n++] = '\n';
        dos_write(1, line, n);
    }
}

// Keeps n KiB allocated (48h) and ends with 31h keep process, which leaves
// the blocks the program took allocated (4Ch would free them).
void stay_resident_holding(const char* kib_text)
{
    uint32_t kib = 0;
    for (const char* p = kib_text; *p >= '0' && *p <= '9'; ++p) kib = kib * 10 + (uint32_t)(*p - '0');
    if (kib == 0 || dos_allocate((uint16_t)(kib * 64)) == 0) {
        write_text("PROBE R: no such block\r\n");
        dos_terminate(1);
    }
    // 31h terminate and stay resident: AL = return code, DX = paragraphs of
    // the program's own block to keep (its PSP only).
    asm volatile("int $0x21" : : "a"((uint16_t)0x3100), "d"((uint16_t)0x10) : "memory");
    __builtin_unreachable();
}

// INT 21h with AX for a function that answers in ES:BX (35h get interrupt
// vector, 52h get list of lists).
far_ptr answer_in_es_bx(uint16_t ax)
{
    uint16_t offset;
    uint16_t segment;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
                 : "=b"(offset), "=d"(segment), "+a"(ax)
                 :
                 : "cc", "memory");
    return far_address(segment, offset);
}

// 48h allocate memory with BX = FFFFh: always refused, and BX says the
// largest free block.
uint16_t largest_free_block()
{
    uint16_t ax = 0x4800;
    uint16_t largest = 0xFFFF;
    asm volatile("int $0x21" : "+a"(ax), "+b"(largest) : : "cc", "memory");
    return largest;
}

const char marker[] = "PROBE KEEPS THIS";  // 16 bytes, a paragraph

// Leaves a hole of n KiB below a block that holds the rest of conventional
// memory, its first 64 KiB marked, and stays resident, so that the next
// program is loaded into the hole with the marked block right above it.
void stay_resident_above_hole(const char* kib_text)
{
    uint16_t kib = 0;
    for (const char* p = kib_text; *p >= '0' && *p <= '9'; ++p) kib = (uint16_t)(kib * 10 + (*p - '0'));
    uint16_t hole = kib == 0 ? 0 : dos_allocate((uint16_t)(kib * 64));
    uint16_t rest = hole == 0 ? 0 : dos_allocate(largest_free_block());
    if (rest == 0) {
        write_text("PROBE H: cannot make that hole\r\n");
        dos_terminate(1);
    }
    // Every paragraph of its first 64 KiB, which a program in the hole
    // could reach without changing a segment register.
    for (uint16_t paragraph = 0; paragraph < 0x1000; ++paragraph)
        far_copy_from_near(far_address((uint16_t)(rest + paragraph), 0), marker, 16);
    // 49h free allocated memory: ES = the block.
    asm volatile("pushw %%es\n\tmovw %w0, %%es\n\tint $0x21\n\tpopw %%es"
                 : : "r"(hole), "a"((uint16_t)0x4900) : "cc", "memory");
    // 31h terminate and stay resident: DX = 1000h paragraphs, the whole
    // 64 KiB block the start-up kept, so that the hole is all that is free.
    asm volatile("int $0x21" : : "a"((uint16_t)0x3100), "d"((uint16_t)0x1000) : "memory");
    __builtin_unreachable();
}

// Walks the chain of memory control blocks from the first (52h get list
// of lists: the word before ES:BX) and says whether every block has its
// signature, and how many of the marked paragraphs of the marked block (the
// one that still has most of them) have changed.
void check_memory_chain()
{
    far_ptr list = answer_in_es_bx(0x5200);
    far_ptr first = far_address(list.segment, (uint16_t)(list.offset - 2));
    uint16_t mcb = (uint16_t)(far_read_byte(first) | far_read_byte(far_advance(first, 1)) << 8);
    uint16_t fewest_changed = 0xFFFF;
    for (int blocks = 0; blocks < 1000; ++blocks) {
        uint8_t signature = far_read_byte(far_address(mcb, 0));
        if (signature != 'M' && signature != 'Z') {
            write_text("memory chain broken\r\n");
            return;
        }
        uint16_t size = (uint16_t)(far_read_byte(far_address(mcb, 3)) | far_read_byte(far_address(mcb, 4)) << 8);
        uint16_t changed = 0;
        for (uint16_t paragraph = 0; paragraph < 0x1000 && paragraph < size; ++paragraph)
            for (uint16_t i = 0; i < 16; ++i)
                if (far_read_byte(far_address((uint16_t)(mcb + 1 + paragraph), i)) != (uint8_t)marker[i]) {
                    ++changed;
                    break;
                }
        if (size >= 0x1000 && changed < fewest_changed) fewest_changed = changed;
        if (signature == 'Z') break;
        mcb = (uint16_t)(mcb + size + 1);
    }
    if (fewest_changed > 0x800) {
        write_text("marked block lost\r\n");
        return;
    }
    write_text("memory chain intact, marks changed: ");
    write_number(fewest_changed);
}

// 35h get interrupt vector, AL = 23h: ES:BX.
uint32_t break_vector()
{
    far_ptr vector = answer_in_es_bx(0x3523);
    return (uint32_t)vector.segment << 16 | vector.offset;
}

uint32_t vector_before_install;

void report_break(int)
{
    write_text(break_vector() == vector_before_install ? "previous vector back\r\n" : "vector not put back\r\n");
    dos_terminate(7);
}

[[noreturn]] void raise_break()
{
    vector_before_install = break_vector();
    dos_set_break_handler(report_break);
    uint16_t elsewhere = dos_allocate(16);  // 256 bytes of stack elsewhere
    asm volatile(
        "movw %w0, %%ss\n\t"
        "movl $0x100, %%esp\n\t"
        "movw $0x40, %%ax\n\t"
        "movw %%ax, %%ds\n\t"
        "movw %%ax, %%es\n\t"
        "int $0x23"
        :
        : "r"(elsewhere)
        : "ax", "memory");
    __builtin_unreachable();
}

}  // namespace

void program_main(int argc, char** argv)
{
    char what = argc > 1 ? argv[1][0] : 0;
    if (what == 'T') {
        write_number((uint32_t)bios_ticks());
    } else if (what == 'M') {
        write_number(bios_video_mode());
    } else if (what == 'S') {
        write_screen();
    } else if (what == 'A') {
        for (int i = 0; i < argc; ++i) {
            write_text("[");
            write_text(argv[i]);
            write_text("]\r\n");
        }
    } else if (what == 'B') {
        raise_break();
    } else if (what == 'R' && argc > 2) {
        stay_resident_holding(argv[2]);
    } else if (what == 'H' && argc > 2) {
        stay_resident_above_hole(argv[2]);
    } else if (what == 'K') {
        check_memory_chain();
    } else {
        write_text("PROBE T|M|S|A|B|R n|H n|K\r\n");
        dos_terminate(1);
    }
    dos_terminate(0);
}
