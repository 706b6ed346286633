// A virtual PC of its own for a test of its parts or a benchmark run in
// process: the virtual clock, no console file, and the memory and BIOS tick
// count given.
#pragma once
#include <cstdint>
#include <utility>

#include "platform/virtual_pc/machine/machine.h"

namespace plovent_test {

inline virtual_pc::machine_setup fresh_machine_setup(unsigned memory_kib = 640, std::int32_t start_tick = 1000)
{
    virtual_pc::machine_setup setup;
    setup.memory_kib = memory_kib;
    setup.clock = virtual_pc::clock_kind::virtual_ticks;
    setup.start_tick = start_tick;
    setup.console_fd = -1;
    setup.stdout_is_console = true;  // so 06h output reaches the console (the teletype in mode 13h)
    return setup;
}

inline void fresh_machine(unsigned memory_kib = 640, std::int32_t start_tick = 1000)
{
    virtual_pc::start_machine(fresh_machine_setup(memory_kib, start_tick));
}

}  // namespace plovent_test
