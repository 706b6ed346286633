// The native build: the thread sleeps.
#include "platform/virtual_pc/machine/host_sleep.h"

#include <thread>

namespace virtual_pc {

void sleep_until(std::chrono::steady_clock::time_point when) { std::this_thread::sleep_until(when); }

void sleep_for(std::chrono::duration<double> how_long) { std::this_thread::sleep_for(how_long); }

}  // namespace virtual_pc
