// INT 10h video services of the virtual PC.
#include "platform/host/bios_video.h"

#include <cstring>

#include "platform/bios_services.h"
#include "platform/host/address_space.h"
#include "platform/host/machine_hooks.h"
#include "platform/host/presenter.h"

namespace vpc {
namespace {

constexpr int page_count = 8;

std::uint8_t mode = 3;
std::array<std::uint8_t, 768> dac{};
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
}

std::uint8_t current_mode() { return mode; }
bool in_graphics() { return is_graphics(mode); }
std::array<std::uint8_t, 768>& dac_registers() { return dac; }
bool dac_changed() { return dac_dirty; }
void clear_dac_changed() { dac_dirty = false; }
text_cursor& page_cursor(int page) { return cursors[page & (page_count - 1)]; }

screen_view current_screen()
{
    return screen_view{video_memory_span(), std::span<const std::uint8_t, 768>(dac), elapsed_ticks()};
}

}  // namespace vpc

// INT 10h AH=0Fh get current video mode
uint8_t bios_video_mode()
{
    vpc::pump();
    return vpc::mode;
}

// INT 10h AH=00h set video mode. Bit 7 of the mode asks the BIOS to keep
// video memory as it is; 0Fh reports the bit back as it was given.
void bios_set_video_mode(uint8_t new_mode)
{
    vpc::pump();
    // The last picture of the old mode is shown before it goes.
    vpc::present_pending();
    if (auto* o = vpc::observer()) o->mode_switch(vpc::mode, new_mode, vpc::current_screen());

    bool was_graphics = vpc::in_graphics();
    vpc::mode = new_mode;
    for (auto& c : vpc::cursors) c = {};
    if (vpc::is_graphics(new_mode)) {
        if ((new_mode & 0x80) == 0) std::memset(vpc::video_memory_span().data(), 0, vpc::video_memory_bytes);
        vpc::dac = vpc::vga_default_palette;
        vpc::dac_dirty = true;
        vpc::mark_video_memory_changed();
        if (!was_graphics) vpc::displays_enter_graphics();
    } else if (was_graphics) {
        vpc::displays_leave_graphics();
    }
}

// INT 10h AX=1012h set block of DAC registers. The DAC's register index
// steps on after each register and wraps from 255 to 0; each intensity has
// 6 bits.
void bios_set_dac_block(uint16_t first, uint16_t count, const uint8_t* rgb)
{
    vpc::pump();
    for (uint16_t i = 0; i < count; ++i) {
        std::size_t reg = (std::size_t)((first + i) & 0xFF);
        for (int k = 0; k < 3; ++k) vpc::dac[reg * 3 + k] = rgb[i * 3 + k] & 0x3F;
    }
    if (count != 0) vpc::dac_dirty = true;
}

// INT 10h AH=02h set cursor position
void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column)
{
    vpc::pump();
    vpc::page_cursor(page) = vpc::text_cursor{row, column};
}
