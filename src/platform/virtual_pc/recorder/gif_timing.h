// BIOS timer ticks as GIF frame delays (hundredths of a second).
#pragma once
#include <cstdint>

namespace virtual_pc {

// The PC's timer runs at 1,193,180 Hz and the BIOS counts a tick every
// 65,536 of its counts: a tick is 65,536 / 1,193,180 s = 6,553,600 /
// 1,193,180 cs, about 5.4925 cs.
inline constexpr std::int64_t timer_hz = 1'193'180;
inline constexpr std::int64_t timer_counts_per_tick = 65'536;

// The largest delay one GIF frame can carry: a 16-bit count of centiseconds.
inline constexpr std::int64_t longest_gif_delay = 65'535;

// The time of `ticks` ticks in whole centiseconds, rounded to the nearest
// (halves up). Each frame's delay is the difference of two such roundings
// of the time since the first frame, so the rounding of one frame is carried
// into the next and the delays add up to the rounded total exactly.
std::int64_t ticks_to_centiseconds(std::int64_t ticks);

}  // namespace virtual_pc
