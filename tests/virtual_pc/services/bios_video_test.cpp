// INT 10h: the switch to mode 13h and the palette it loads.
#include <gtest/gtest.h>

#include "fresh_machine.h"
#include "platform/bios_services.h"
#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/services/bios_video.h"

namespace {

using plovent_test::fresh_machine;

// Mode 13h keeps one byte per pixel in rows of 320, so pixel (x, y) lies at 0xA0000 + y * 320 + x.
// This reads the machine's memory directly, without going through the BIOS.
std::uint8_t screen_pixel(int x, int y) { return virtual_pc::address_space()[0xA0000 + y * 320 + x]; }

TEST(VideoMode, SwitchTo13hClearsVideoMemoryAndLoadsTheDefaultPalette)
{
    fresh_machine();
    bios_set_video_mode(0x13);
    // One pixel and one palette entry are changed first, so the second switch has something to
    // undo. Without this the checks below could pass even if a switch from 13h to 13h did nothing.
    virtual_pc::address_space()[0xA0000 + 1234] = 99;
    const std::uint8_t grey[3] = {1, 2, 3};
    bios_set_dac_block(0, 1, grey);
    bios_set_video_mode(0x13);
    // Offset 1234 is column 274 of row 3, since 3 * 320 + 274 = 1234.
    EXPECT_EQ(screen_pixel(1234 % 320, 1234 / 320), 0);
    EXPECT_EQ(virtual_pc::vga_dac(), virtual_pc::vga_default_palette);
    EXPECT_EQ(bios_video_mode(), 0x13);
}

TEST(VideoMode, DefaultPaletteHasTheDocumentedColours)
{
    struct entry {
        int index;
        std::uint8_t r, g, b;
    };
    // Levels are the VGA's 6-bit ones, 0 to 63, not 0 to 255.
    const entry entries[] = {
        {0, 0, 0, 0},      {1, 0, 0, 42},     {6, 42, 21, 0},    {7, 42, 42, 42},   {8, 21, 21, 21},
        {9, 21, 21, 63},   {14, 63, 63, 21},  {15, 63, 63, 63},  {16, 0, 0, 0},     {17, 5, 5, 5},
        {23, 24, 24, 24},  {30, 56, 56, 56},  {31, 63, 63, 63},  {32, 0, 0, 63},    {33, 16, 0, 63},
        {36, 63, 0, 63},   {40, 63, 0, 0},    {44, 63, 63, 0},   {48, 0, 63, 0},    {52, 0, 63, 63},
        {55, 0, 16, 63},   {56, 31, 31, 63},  {80, 45, 45, 63},  {104, 0, 0, 28},   {112, 28, 0, 0},
        {128, 14, 14, 28}, {152, 20, 20, 28}, {176, 0, 0, 16},   {200, 8, 8, 16},   {224, 11, 11, 16},
        {247, 11, 12, 16}, {248, 0, 0, 0},    {255, 0, 0, 0},
    };
    for (const entry& e : entries) {
        SCOPED_TRACE(e.index);
        // The palette is flat, three bytes per index: entry 247 occupies bytes 741 to 743.
        EXPECT_EQ(virtual_pc::vga_default_palette[e.index * 3], e.r);
        EXPECT_EQ(virtual_pc::vga_default_palette[e.index * 3 + 1], e.g);
        EXPECT_EQ(virtual_pc::vga_default_palette[e.index * 3 + 2], e.b);
    }
}

}  // namespace
