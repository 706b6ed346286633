// The C++ start of PLOVENT.COM, reached from the stub at 100h once it has
// found DOS 2.0 or later and a 386 or later: makes room for the frame
// store, splits the command tail and runs the program.
#include <stdint.h>
#include <stddef.h>

#include "base/memory_message.h"
#include "control/program.h"
#include "platform/dos/command_tail.h"
#include "platform/dos/runtime_memory.h"
#include "platform/dos_services.h"
#include "platform/dos/startup_services.h"
#include "platform/dos_services.h"
#include "platform/far_memory.h"

extern "C" {
// Ends of the zeroed data, from the linker script.
extern char dos_bss_start[];
extern char dos_bss_end[];
// The DOS major version comes in AL, from the stub's 30h call.
[[noreturn]] __attribute__((regparm(1))) void dos_start(uint8_t dos_major);
}

namespace {

enum {
    psp_environment = 0x2C,    // word: segment of the environment block
    psp_tail_length = 0x80,    // byte: length of the command tail
    psp_tail = 0x81,           // the tail itself, ended by a carriage return
    tail_capacity = 128,
    arguments_max = 64,        // a tail of 127 bytes holds at most 64 arguments
    name_capacity = 128,
    block_paragraphs = 0x1000, // the program keeps 64 KiB: code, data, stack
    stack_room = 1024,         // the least stack the program needs
    environment_limit = 0x8000,
};

char tail_arguments[tail_capacity];
char program_name[name_capacity];
char* argument_list[1 + arguments_max + 1];

uint16_t psp_word(uint16_t offset)
{
    far_ptr p = far_address(program_segment(), offset);
    return (uint16_t)(far_read_byte(p) | far_read_byte(far_advance(p, 1)) << 8);
}

// DOS 3 and later put the program's full path after the environment's
// variables: the strings end with an empty one, then come a word (the
// count of strings that follow, 1) and the path.
void copy_program_name(uint8_t dos_major)
{
    const char fallback[] = "PLOVENT";
    memcpy(program_name, fallback, sizeof fallback);
    uint16_t segment = psp_word(psp_environment);
    if (dos_major < 3 || segment == 0) return;

    uint16_t offset = 0;
    while (offset < environment_limit && far_read_byte(far_address(segment, offset)) != 0) {
        while (offset < environment_limit && far_read_byte(far_address(segment, offset)) != 0) ++offset;
        ++offset;
    }
    if (offset >= environment_limit) return;
    ++offset;  // past the empty string
    uint16_t strings = (uint16_t)(far_read_byte(far_address(segment, offset)) |
                                  far_read_byte(far_address(segment, (uint16_t)(offset + 1))) << 8);
    if (strings == 0) return;
    offset = (uint16_t)(offset + 2);
    uint16_t n = 0;
    for (; n + 1 < name_capacity; ++n) {
        char c = (char)far_read_byte(far_address(segment, (uint16_t)(offset + n)));
        if (c == 0) break;
        program_name[n] = c;
    }
    if (n == 0) return;
    program_name[n] = 0;
}

int split_arguments()
{
    char tail[tail_capacity];
    far_ptr psp = far_address(program_segment(), 0);
    uint16_t length = far_read_byte(far_advance(psp, psp_tail_length));
    if (length > tail_capacity - 1) length = tail_capacity - 1;
    for (uint16_t i = 0; i < length; ++i) tail[i] = (char)far_read_byte(far_advance(psp, (uint16_t)(psp_tail + i)));
    argument_list[0] = program_name;
    int count = split_command_tail(tail, length, tail_arguments, tail_capacity, argument_list + 1, arguments_max);
    argument_list[1 + count] = 0;
    return 1 + count;
}

// Not even the program's own data and stack fit in what DOS gave it.
[[noreturn]] void end_without_room()
{
    dos_write(standard_output, memory_message, sizeof memory_message - 1);
    dos_write(standard_output, "\r\n", 2);
    dos_terminate(exit_error);
}

}  // namespace

void dos_start(uint8_t dos_major)
{
    // The stack starts at the top of the block DOS gave the program (the
    // stub made sure), 64 KiB up when it had that much: the zeroed data
    // must lie below it.
    uint16_t stack_top = stack_pointer();
    if (stack_top < stack_room || (uint16_t)(uintptr_t)dos_bss_end > stack_top - stack_room) end_without_room();
    memset(dos_bss_start, 0, (size_t)(dos_bss_end - dos_bss_start));

    // Give back all but the program's 64 KiB, for the frame store and the
    // work block. With less than 64 KiB there is no other free memory, and
    // the program's requests report it.
    dos_resize_block(program_segment(), block_paragraphs);

    copy_program_name(dos_major);
    int argc = split_arguments();
    program_main(argc, argument_list);
}
