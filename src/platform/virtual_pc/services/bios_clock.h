// The BIOS time-of-day clock of the virtual PC.
#pragma once
#include <cstdint>
#include <optional>

namespace virtual_pc {

// The real clock follows the host's steady clock; the virtual one jumps to
// the next tick whenever the program would wait (PLOVENT_CLOCK=virtual).
enum class clock_kind { real, virtual_ticks };

// The PC's timer runs at 1,193,180 Hz and the BIOS counts one tick every
// 65,536 of its cycles: about 18.2065 ticks a second.
inline constexpr std::int64_t timer_hz = 1'193'180;
inline constexpr std::int64_t timer_counts_per_tick = 65'536;
inline constexpr double ticks_per_second = (double)timer_hz / (double)timer_counts_per_tick;
// The BIOS goes back to 0 after 1,573,040 (1800B0h) ticks, at midnight.
inline constexpr std::int32_t ticks_per_day = 0x1800B0;

// start_tick: the count at start; unset, the local time of day.
void clock_reset(clock_kind kind, std::optional<std::int32_t> start_tick);

// Seconds since the start, as the clock in use counts them (virtual time
// with the virtual clock).
double clock_seconds();

bool clock_is_virtual();

// BIOS ticks since the machine started (never wraps at midnight).
std::int64_t elapsed_ticks();

// One pause of a wait for a key: with the virtual clock a tick passes, with
// the real clock the host sleeps a moment.
void idle_while_waiting();

// Ticks since midnight, with their fraction, at a time of day in seconds.
double tick_of_day(double seconds_since_midnight);

}  // namespace virtual_pc
