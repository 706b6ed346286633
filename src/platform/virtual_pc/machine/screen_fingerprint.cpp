#include "platform/virtual_pc/machine/screen_fingerprint.h"

#include <array>
#include <cstring>

// XXH3 from libxxhash; on x86 through its dispatcher, which picks the
// widest vector unit the processor has at run time.
#include <xxhash.h>
#if defined(__x86_64__) || defined(__i386__)
#include <xxh_x86dispatch.h>
#endif

namespace virtual_pc {

std::uint64_t columns_fingerprint(const screen_view& screen, int x0, int x1)
{
    return area_fingerprint(screen, x0, 0, x1, screen_height);
}

std::uint64_t area_fingerprint(const screen_view& screen, int x0, int y0, int x1, int y1)
{
    // The area's rows gathered in one run with the DAC after them, hashed
    // at once: faster than feeding XXH3 row by row (a half's rows are 160
    // bytes) or hashing each row and combining.
    std::array<std::uint8_t, video_memory_bytes + dac_bytes> bytes;
    std::size_t width = x1 > x0 ? static_cast<std::size_t>(x1 - x0) : 0, n = 0;
    for (int y = y0; y < y1 && width > 0; ++y, n += width)
        std::memcpy(bytes.data() + n, screen.video_memory.data() + y * screen_width + x0, width);
    std::memcpy(bytes.data() + n, screen.dac.data(), screen.dac.size());
    n += screen.dac.size();
    // The area is the seed, each coordinate in 16 bits of it.
    auto bits = [](int v, int shift) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)) << shift; };
    return XXH3_64bits_withSeed(bytes.data(), n, bits(x0, 0) | bits(y0, 16) | bits(x1, 32) | bits(y1, 48));
}

}  // namespace virtual_pc
