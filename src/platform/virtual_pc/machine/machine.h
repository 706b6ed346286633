// The virtual PC as its owner sees it: how a run is set up (by the native
// program's main or by a test), and what can be watched while it runs.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/virtual_pc/machine/display.h"
#include "platform/virtual_pc/services/bios_clock.h"

namespace virtual_pc {

// Sees what the program does that no display shows. Every call comes from
// inside one of the program's DOS or BIOS calls.
class machine_observer {
public:
    virtual ~machine_observer() = default;
    // INT 10h 00h is about to switch from mode `from` to mode `to`; screen
    // is video memory and DAC as they are before the switch.
    virtual void mode_switch(std::uint8_t /*from*/, std::uint8_t /*to*/, const screen_view& /*screen*/) {}
    // Bytes as they reach the console device (06h, and 40h or the 01h echo
    // when standard output or error is the console), before any drawing.
    virtual void console_bytes(std::string_view /*bytes*/) {}
    // Bytes handed to 40h for handle 1 or 2, as the program wrote them.
    virtual void stream_bytes(int /*handle*/, std::string_view /*bytes*/) {}
    // 48h: a request and its result (0 when refused).
    virtual void allocation(std::uint16_t /*paragraphs*/, std::uint16_t /*segment*/) {}
    // 4Ch: the program ends with status, after every display was told.
    virtual void terminating(std::uint8_t /*status*/) {}
};

struct machine_setup {
    unsigned memory_kib = 640;  // conventional memory, as PLOVENT_MEMORY
    clock_kind clock = clock_kind::real;
    // BIOS tick count at start; unset: the local time of day.
    std::optional<std::int32_t> start_tick;
    std::uint8_t initial_mode = 3;  // the host terminal counts as text mode 3

    // Host file descriptors behind DOS handles 1 and 2, and whether each is
    // the console device (then its text goes to the console driver).
    int stdout_fd = 1;
    int stderr_fd = 2;
    bool stdout_is_console = false;
    bool stderr_is_console = false;
    // Where the console shows text in a text mode; console_is_terminal says
    // whether it is a terminal (else it is a file and gets the host's line
    // ends).
    int console_fd = 1;
    bool console_is_terminal = false;

    std::vector<std::unique_ptr<display>> displays;
    std::vector<std::unique_ptr<key_source>> key_sources;
    machine_observer* observer = nullptr;
    // Called by 4Ch instead of ending the process (after the displays were
    // told); must not return.
    std::function<void(std::uint8_t)> exit;
};

// Sets up the machine for one run of the program. Call once, before
// program_main.
void start_machine(machine_setup setup);

// Gives back whatever the displays and key sources of the run have taken
// (and finishes the recording), on every way out.
void shut_down_everything() noexcept;

// A SIGTERM, SIGHUP or SIGINT that came since the last call ends the run
// here: everything is shut down in order, then the process dies of the
// signal. Called from the pump, between the program's calls.
void end_if_signalled();

// Ends the run now, on the program's own path, and the process with sig:
// the displays end the run at this moment (a recording's last screen lasts
// until now), then everything is shut down.
[[noreturn]] void end_run_by_signal(int sig);

// A front end that cannot go on (its display went away) ends the run here,
// as the program's own end would with the error status: the recording is
// finished, everything given back, then why is said on standard error.
// Never returns; not for a fatal-signal handler.
[[noreturn]] void end_run_for_lost_front_end(std::string_view why);

// For the services inside the machine: the run's observer, or null.
machine_observer* observer();

// Ends the process with status (or hands the end to the run's owner).
[[noreturn]] void end_process(std::uint8_t status);

}  // namespace virtual_pc
