// What the services of the virtual PC share inside the machine.
#pragma once
#include <cstdint>

#include "platform/host/machine.h"

namespace vpc {

// The run's observer, or null.
machine_observer* observer();

// Called on entry to every DOS and BIOS service: collects keys from the key
// sources and shows the screen when it is due. This is how the machine
// stays live on the program's one thread.
void pump();

// Ends the process with status (or hands the end to the run's owner).
[[noreturn]] void end_process(std::uint8_t status);

}  // namespace vpc
