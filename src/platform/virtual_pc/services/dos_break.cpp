// 35h/25h for INT 23h, and the break itself. On the host the break is
// SIGINT (or a front end's raise_break): it only sets a pending flag, and
// the next console input or status call runs INT 23h, as DOS does.
//
// Until the program installs its handler SIGINT ends the process as any
// ending signal does (see native/signals.h), so the program dies as an
// interrupted command. When the handler runs, the previous vector is put
// back: a second Ctrl-C then ends the process that way again (after the
// displays have given back the terminal).
#include "platform/virtual_pc/services/dos_break.h"

#include <csignal>

#include "native/signals.h"

#include "platform/dos_services.h"
#include "platform/virtual_pc/machine/machine.h"

namespace virtual_pc {
namespace {

volatile std::sig_atomic_t break_pending = 0;
void (*program_handler)(int) = nullptr;

void on_sigint_pending(int) { break_pending = 1; }

}  // namespace

void break_reset()
{
    break_pending = 0;
    program_handler = nullptr;
    native::take_interrupts(nullptr);
}

void request_break() noexcept { break_pending = 1; }

void check_break()
{
    if (!break_pending) return;
    break_pending = 0;
    void (*handler)(int) = program_handler;
    if (handler == nullptr) end_run_by_signal(SIGINT);
    // The previous INT 23h vector goes back before the handler runs.
    program_handler = nullptr;
    native::take_interrupts(nullptr);
    handler(SIGINT);
}

}  // namespace virtual_pc

// 35h get interrupt vector, then 25h set interrupt vector, AL = 23h. The
// previous vector is DOS's default action, which needs no keeping.
void dos_set_break_handler(void (*handler)(int))
{
    virtual_pc::program_handler = handler;
    native::take_interrupts(virtual_pc::on_sigint_pending);
}
