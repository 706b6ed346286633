// 0Bh input status, 01h input with echo and 08h input without echo. Each
// first turns a pending Ctrl-C into INT 23h, as DOS does in these calls.
//
// A read waits, sleeping and pumping the machine, until a key is there.
// When none can ever come (standard input is a file or pipe that has
// ended, and there is no other source of keys), waiting would hang the
// program for good: the read returns 1Ah instead, the end-of-file character
// of DOS text, as a read of a redirected input at its end gives.
#include "platform/dos_services.h"
#include "platform/host/bios_clock.h"
#include "platform/host/dos_break.h"
#include "platform/host/keyboard.h"
#include "platform/host/machine_hooks.h"
#include "platform/host/presenter.h"

namespace {

constexpr uint8_t end_of_input = 0x1A;

bool wait_for_character(uint8_t& c)
{
    for (;;) {
        vpc::pump();
        vpc::check_break();
        if (vpc::character_waiting()) {
            c = vpc::take_character();
            return true;
        }
        if (vpc::no_character_can_come()) {
            c = end_of_input;
            return false;
        }
        vpc::idle_while_waiting();
    }
}

}  // namespace

// 0Bh check standard input status
uint8_t dos_input_status()
{
    vpc::present_first_screen();
    vpc::pump();
    vpc::check_break();
    return vpc::character_waiting() ? 0xFF : 0x00;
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
