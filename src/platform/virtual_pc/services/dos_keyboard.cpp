// 0Bh input status, 01h input with echo and 08h input without echo. Each
// first turns a pending Ctrl-C into INT 23h, as DOS does in these calls.
//
// A read waits, sleeping and pumping the machine, until a key is there.
// When none can ever come (standard input is a file or pipe that has
// ended, and there is no other source of keys), waiting would hang the
// program for good: the read returns 1Ah instead, the end-of-file character
// of DOS text, as a read of a redirected input at its end gives.
#include "platform/dos_services.h"
#include "platform/virtual_pc/machine/keyboard.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/presenter.h"
#include "platform/virtual_pc/services/bios_clock.h"
#include "platform/virtual_pc/services/dos_break.h"

namespace {

constexpr uint8_t end_of_input = 0x1A;

bool wait_for_character(uint8_t& c)
{
    for (;;) {
        virtual_pc::pump();
        virtual_pc::check_break();
        if (virtual_pc::character_waiting()) {
            c = virtual_pc::take_character();
            return true;
        }
        if (virtual_pc::no_character_can_come()) {
            c = end_of_input;
            return false;
        }
        virtual_pc::idle_while_waiting();
    }
}

}  // namespace

// 0Bh check standard input status
uint8_t dos_input_status()
{
    virtual_pc::present_first_screen();
    virtual_pc::pump();
    virtual_pc::check_break();
    return virtual_pc::character_waiting() ? 0xFF : 0x00;
}

// 01h read character from standard input with echo
uint8_t dos_read_char_echo()
{
    uint8_t c;
    if (wait_for_character(c)) dos_write(1, reinterpret_cast<const char*>(&c), 1);
    return c;
}

// 08h read character from standard input without echo
uint8_t dos_read_char()
{
    uint8_t c;
    wait_for_character(c);
    return c;
}
