// Setting up the virtual PC for a run, and the ways out that are not the
// program's own.
#include "platform/virtual_pc/machine/machine.h"

#include <cstdlib>
#include <cstring>

#include "native/signals.h"
#include "native/visible_text.h"
#include "platform/dos_services.h"

#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/machine/console.h"
#include "platform/virtual_pc/machine/keyboard.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/presenter.h"
#include "platform/virtual_pc/services/bios_clock.h"
#include "platform/virtual_pc/services/bios_video.h"
#include "platform/virtual_pc/services/dos_break.h"
#include "platform/virtual_pc/services/dos_memory.h"
#include "platform/virtual_pc/services/dos_streams.h"

namespace virtual_pc {
namespace {

machine_observer* run_observer = nullptr;
std::function<void(std::uint8_t)> run_exit;

// Ending signals are taken on the program's own path (see pump): the
// recording is finished and the terminal given back there, then the process
// dies of the signal as before.
void catch_ending_signals_for_the_run()
{
    native::catch_ending_signals();
    native::defer_ending_signals(true);
    // A reader that went away (plovent | head) must not kill the program in
    // the middle of its screen; the write just fails, unreported, as DOS
    // writes are.
    native::ignore_broken_pipes();
}

}  // namespace

machine_observer* observer() { return run_observer; }

void start_machine(machine_setup setup)
{
    // The address space starts zero (static storage): only a machine started
    // again in the same process is cleared, so a run does not touch the
    // whole megabyte it never uses.
    static bool started_before = false;
    if (started_before) std::memset(memory_bytes(), 0, address_space_size);
    started_before = true;
    clear_video_memory_changed();
    memory_pool_reset(setup.memory_kib);
    clock_reset(setup.clock, setup.start_tick);
    video_reset(setup.initial_mode);
    streams_reset(setup.stdout_fd, setup.stdout_is_console, setup.stderr_fd, setup.stderr_is_console);
    console_reset(setup.console_fd, setup.console_is_terminal);
    break_reset();
    keyboard_reset(std::move(setup.key_sources));
    presenter_reset(std::move(setup.displays));
    run_observer = setup.observer;
    run_exit = std::move(setup.exit);
    catch_ending_signals_for_the_run();
}

void end_if_signalled()
{
    if (int sig = native::pending_ending_signal()) end_run_by_signal(sig);
}

void end_run_by_signal(int sig)
{
    displays_end_of_run();
    shut_down_everything();
    native::end_by_signal(sig);
}

void shut_down_everything() noexcept
{
    displays_shut_down();
    key_sources_shut_down();
}

void end_run_for_lost_front_end(std::string_view why)
{
    // Only once: shutting down may call into what failed.
    static bool ending = false;
    if (!ending) {
        ending = true;
        streams_finish();
        displays_end_of_run();
        shut_down_everything();
        native::print_message("plovent", why);
        if (auto* o = observer()) o->terminating(exit_error);
    }
    end_process(exit_error);
}

void end_process(std::uint8_t status)
{
    if (run_exit) run_exit(status);
    std::exit(status);
}

}  // namespace virtual_pc
