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

// 35h get interrupt vector, AL = 23h: ES:BX.
uint32_t break_vector()
{
    uint16_t offset;
    uint16_t segment;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %w1\n\tpopw %%es"
                 : "=b"(offset), "=d"(segment)
                 : "a"((uint16_t)0x3523)
                 : "cc", "memory");
    return (uint32_t)segment << 16 | offset;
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
    } else {
        write_text("PROBE T|M|S|A|B|R n\r\n");
        dos_terminate(1);
    }
    dos_terminate(0);
}
