#include "platform/virtual_pc/recorder/gif_timing.h"

namespace virtual_pc {

std::int64_t ticks_to_centiseconds(std::int64_t ticks)
{
    if (ticks <= 0) return 0;
    // ticks * 6,553,600 / 1,193,180, rounded: (2 * a + b) / (2 * b). A day
    // of ticks (0x1800B0) times 6,553,600 stays far inside 63 bits.
    const std::int64_t numerator = ticks * timer_counts_per_tick * 100;
    return (2 * numerator + timer_hz) / (2 * timer_hz);
}

}  // namespace virtual_pc
