// INT 10h video services of the virtual PC.
#include "platform/virtual_pc/services/bios_video.h"

#include <cstring>

#include "platform/bios_services.h"
#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/machine/presenter.h"
#include "platform/virtual_pc/machine/teletype.h"
#include "platform/virtual_pc/services/bios_clock.h"

namespace virtual_pc {
namespace {

constexpr int page_count = 8;

std::uint8_t mode = 3;
dac_registers dac{};
bool dac_dirty = false;
text_cursor cursors[page_count];

bool is_graphics(std::uint8_t m) { return (m & 0x7F) == mode_13h; }

}  // namespace

void video_reset(std::uint8_t initial_mode)
{
    mode = initial_mode;
    dac = vga_default_palette;
    dac_dirty = false;
    for (auto& c : cursors) c = {};
    teletype_forget_characters();
}

bool in_graphics() { return is_graphics(mode); }
dac_registers& vga_dac() { return dac; }
bool dac_changed() { return dac_dirty; }
void clear_dac_changed() { dac_dirty = false; }
text_cursor& page_cursor(int page) { return cursors[page & (page_count - 1)]; }

screen_view current_screen()
{
    return screen_view{video_memory_span(), std::span<const std::uint8_t, dac_bytes>(dac), elapsed_ticks(),
                       &teletype_characters()};
}

}  // namespace virtual_pc

// INT 10h AH=0Fh get current video mode
uint8_t bios_video_mode()
{
    virtual_pc::pump();
    return virtual_pc::mode;
}

// INT 10h AH=00h set video mode. Bit 7 of the mode asks the BIOS to keep
// video memory as it is; 0Fh reports the bit back as it was given.
void bios_set_video_mode(uint8_t new_mode)
{
    virtual_pc::pump();
    // The last picture of the old mode is shown before it goes.
    virtual_pc::present_pending();
    if (auto* o = virtual_pc::observer()) o->mode_switch(virtual_pc::mode, new_mode, virtual_pc::current_screen());

    bool was_graphics = virtual_pc::in_graphics();
    virtual_pc::mode = new_mode;
    for (auto& c : virtual_pc::cursors) c = {};
    if (virtual_pc::is_graphics(new_mode)) {
        if ((new_mode & 0x80) == 0) {
            std::memset(virtual_pc::video_memory_span().data(), 0, virtual_pc::video_memory_bytes);
            virtual_pc::teletype_forget_characters();
        }
        virtual_pc::dac = virtual_pc::vga_default_palette;
        virtual_pc::dac_dirty = true;
        virtual_pc::mark_video_memory_changed();
        if (!was_graphics) virtual_pc::displays_enter_graphics();
    } else if (was_graphics) {
        virtual_pc::displays_leave_graphics();
    }
}

// INT 10h AX=1012h set block of DAC registers. The DAC's register index
// steps on after each register and wraps from 255 to 0; each intensity has
// 6 bits.
void bios_set_dac_block(uint16_t first, uint16_t count, const uint8_t* rgb)
{
    virtual_pc::pump();
    for (uint16_t i = 0; i < count; ++i) {
        std::size_t reg = (std::size_t)((first + i) & 0xFF);
        for (int k = 0; k < 3; ++k) virtual_pc::dac[reg * 3 + k] = rgb[i * 3 + k] & 0x3F;
    }
    if (count != 0) virtual_pc::dac_dirty = true;
}

// INT 10h AH=02h set cursor position
void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column)
{
    virtual_pc::pump();
    virtual_pc::page_cursor(page) = virtual_pc::text_cursor{row, column};
}
