// Inside the browser the program's waits give way to the page: the wasm
// stack is set aside (Asyncify) and the page runs its events until the
// time is up, so a busy-waiting program never freezes it.
#include "platform/virtual_pc/machine/host_sleep.h"

#include <cmath>
#include <emscripten.h>

namespace virtual_pc {

void sleep_for(std::chrono::duration<double> how_long)
{
    double ms = std::ceil(how_long.count() * 1000.0);
    emscripten_sleep(ms > 0 ? (unsigned)ms : 0);
}

void sleep_until(std::chrono::steady_clock::time_point when)
{
    sleep_for(when - std::chrono::steady_clock::now());
}

}  // namespace virtual_pc
