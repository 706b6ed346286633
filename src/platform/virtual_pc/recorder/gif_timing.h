// BIOS timer ticks as GIF frame delays (hundredths of a second).
#pragma once
#include <cstdint>

#include "platform/virtual_pc/services/bios_clock.h"

namespace virtual_pc {

// A tick is timer_counts_per_tick / timer_hz s = 6,553,600 / 1,193,180 cs,
// about 5.4925 cs.

// The largest delay one GIF frame can carry: a 16-bit count of centiseconds.
inline constexpr std::int64_t longest_gif_delay = 65'535;

// The time of `ticks` ticks in whole centiseconds, rounded to the nearest
// (halves up). Each frame's delay is the difference of two such roundings
// of the time since the first frame, so the rounding of one frame is carried
// into the next and the delays add up to the rounded total exactly.
std::int64_t ticks_to_centiseconds(std::int64_t ticks);

}  // namespace virtual_pc
