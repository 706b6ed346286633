/*
 * Expands the DAC's 256 colours once into ready four-byte pixels, so that each byte of video
 * memory then costs one table look-up and one copy.
 */
#include "platform/virtual_pc/machine/screen_pixels.h"

#include <cstring>

namespace virtual_pc {

void screen_to_rgba(const screen_view& screen, rgba_screen& out)
{
    std::uint32_t colour[256];
    for (int i = 0; i < 256; ++i) {
        std::uint8_t px[4] = {dac_to_8bit(screen.dac[3 * i]), dac_to_8bit(screen.dac[3 * i + 1]),
                              dac_to_8bit(screen.dac[3 * i + 2]), 255};
        // Copied as bytes, so red comes first in memory whatever the machine's byte order.
        std::memcpy(&colour[i], px, 4);
    }
    std::uint8_t* dst = out.data();
    for (std::uint8_t index : screen.video_memory) {
        std::memcpy(dst, &colour[index], 4);
        dst += 4;
    }
}

}  // namespace virtual_pc
