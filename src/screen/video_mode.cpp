#include "screen/video_mode.h"

#include "platform/bios_services.h"

uint16_t set_video_mode(int16_t mode)
{
    uint8_t previous = bios_video_mode();
    if (mode >= 0) bios_set_video_mode((uint8_t)mode);
    return previous;
}

void set_dac_block(const uint8_t* rgb, uint16_t count) { bios_set_dac_block(0, count, rgb); }

void build_palette()
{
    // Room for all 256 registers; only the first 67 are filled and sent.
    // Intensities are 6-bit (0 to 63): the VGA DAC has 6 bits per gun.
    uint8_t palette[dac_bytes];
    uint16_t n = 0;
    for (uint8_t i = 0; i < 64; ++i) {
        palette[n++] = i;
        palette[n++] = i;
        palette[n++] = i;
    }
    const uint8_t primaries[9] = {63, 0, 0, 0, 63, 0, 0, 0, 63};
    for (uint8_t b : primaries) palette[n++] = b;
    set_dac_block(palette, 67);
}
