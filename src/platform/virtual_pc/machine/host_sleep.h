// How the virtual PC lets time pass while the program waits. The native
// build sleeps its thread; a build inside a browser gives way to the page
// instead, so the program's waits never hold up the page.
#pragma once
#include <chrono>

namespace virtual_pc {

void sleep_until(std::chrono::steady_clock::time_point when);
void sleep_for(std::chrono::duration<double> how_long);

}  // namespace virtual_pc
