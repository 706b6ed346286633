#include "platform/virtual_pc/machine/screen_pixels.h"

#include <cstring>

namespace virtual_pc {

void screen_to_rgba(const screen_view& screen, rgba_screen& out)
{
    std::uint32_t colour[256];
    for (int i = 0; i < 256; ++i) {
        std::uint8_t px[4] = {dac_to_8bit(screen.dac[3 * i]), dac_to_8bit(screen.dac[3 * i + 1]),
                              dac_to_8bit(screen.dac[3 * i + 2]), 255};
        std::memcpy(&colour[i], px, 4);
    }
    std::uint8_t* dst = out.data();
    for (std::uint8_t index : screen.video_memory) {
        std::memcpy(dst, &colour[index], 4);
        dst += 4;
    }
}

namespace {

// Eight bytes at a time, each word mixed in with a multiply and a rotate;
// cheap enough to run at every presented screen (64 KiB).
std::uint64_t mix_bytes(std::uint64_t h, const std::uint8_t* p, std::size_t n)
{
    constexpr std::uint64_t k = 0x9E3779B97F4A7C15ULL;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * k;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * k;
    return h;
}

std::uint64_t finish(std::uint64_t h)
{
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    return h;
}

}  // namespace

std::uint64_t columns_fingerprint(const screen_view& screen, int x0, int x1)
{
    return area_fingerprint(screen, x0, 0, x1, screen_height);
}

std::uint64_t area_fingerprint(const screen_view& screen, int x0, int y0, int x1, int y1)
{
    std::uint64_t h = 0xCBF29CE484222325ULL ^ static_cast<std::uint64_t>(x0 * 1000 + x1);
    h ^= static_cast<std::uint64_t>(y0 * 1000 + y1 - screen_height) << 32;  // nothing for whole columns
    for (int y = y0; y < y1; ++y)
        h = mix_bytes(h, screen.video_memory.data() + y * screen_width + x0, static_cast<std::size_t>(x1 - x0));
    h = mix_bytes(h, screen.dac.data(), screen.dac.size());
    return finish(h);
}

}  // namespace virtual_pc
