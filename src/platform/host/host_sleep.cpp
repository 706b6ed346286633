// The native build: the thread sleeps.
#include "platform/host/host_sleep.h"

#include <thread>

namespace vpc {

void sleep_until(std::chrono::steady_clock::time_point when) { std::this_thread::sleep_until(when); }

void sleep_for(std::chrono::duration<double> how_long) { std::this_thread::sleep_for(how_long); }

}  // namespace vpc
