// The bytes each terminal output sends for a fixed run of screens, checked
// against their recorded digests: a change to the encoders or the display
// that alters what a terminal receives shows here, and is made on purpose
// (then the digest is recorded again, with the reason in the commit).
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/virtual_pc/frontends/terminal/terminal_display.h"
#include "pseudo_terminal.h"

namespace virtual_pc {
namespace {

using plovent_test::pseudo_terminal;

// A screen in the shape of the animation's: a fast panel on the left, a
// slow one on the right, a caption row of bright cells between, the 64
// greys and the default palette's colours.
struct golden_screen {
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    golden_screen(int fast, int slow)
    {
        for (int i = 0; i < 256; ++i) {
            dac[3 * i] = static_cast<std::uint8_t>(i < 64 ? i : (i * 7) & 63);
            dac[3 * i + 1] = static_cast<std::uint8_t>(i < 64 ? i : (i * 13) & 63);
            dac[3 * i + 2] = static_cast<std::uint8_t>(i < 64 ? i : (i * 29) & 63);
        }
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 128; ++x) {
                memory[(y + 20) * 320 + 16 + x] = static_cast<std::uint8_t>((x / 2 + y + fast * 5) & 63);
                memory[(y + 20) * 320 + 176 + x] = static_cast<std::uint8_t>(((x ^ y) + slow * 7) & 63);
            }
        for (int y = 4; y < 12; ++y)
            for (int x = 40; x < 280; ++x)
                if ((x / 3 + y) % 4 == 0) memory[y * 320 + x] = static_cast<std::uint8_t>(64 + (x / 8) % 190);
    }
    screen_view view() const { return screen_view{memory, dac, 0}; }
};

std::uint64_t fnv1a(const std::string& bytes)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    return h;
}

struct golden_case {
    const char* name;
    terminal_choice choice;
    int columns, rows, pixel_width, pixel_height;
    std::uint64_t digest;
};

// Every output: sixels of our own, sixels for a terminal with few registers,
// kitty and iTerm2 images (also through tmux), blocks in each colour depth.
const golden_case golden_cases[] = {
    {"sixels", {terminal_pixels::sixels, terminal_colours::truecolor}, 100, 40, 1000, 800, 0x561d14d03ec44b03ull},
    {"sixels_16_registers", {terminal_pixels::sixels, terminal_colours::truecolor, 16}, 100, 40, 1000, 800, 0xbc25b89e18b8142aull},
    {"sixels_through_tmux", {terminal_pixels::sixels, terminal_colours::truecolor, 256, false, true, 3, 2}, 100, 40, 1000, 800, 0x0e39a9663d81bdabull},
    {"kitty", {terminal_pixels::kitty, terminal_colours::truecolor}, 120, 40, 1200, 800, 0xdfb2ae1552f79999ull},
    {"kitty_through_tmux", {terminal_pixels::kitty, terminal_colours::truecolor, 256, false, true, 1, 1}, 120, 40, 1200, 800, 0xa83c64c666f706a2ull},
    {"iterm", {terminal_pixels::iterm, terminal_colours::truecolor}, 120, 40, 1200, 800, 0x96337a0a60c1b16eull},
    {"blocks_truecolor", {terminal_pixels::symbols, terminal_colours::truecolor}, 80, 24, 0, 0, 0xeb4abcbebd3f081cull},
    {"blocks_256", {terminal_pixels::symbols, terminal_colours::indexed_256}, 160, 50, 0, 0, 0x413dfd61f8bb54adull},
    {"blocks_16", {terminal_pixels::symbols, terminal_colours::indexed_16}, 80, 24, 0, 0, 0xb40a980288972dafull},
};

TEST(TerminalOutputGolden, EachOutputSendsTheBytesItAlwaysSent)
{
    const int steps[][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 0}, {3, 1}, {1, 1}};
    for (const golden_case& c : golden_cases) {
        SCOPED_TRACE(c.name);
        pseudo_terminal pty(c.columns, c.rows);
        winsize ws{static_cast<unsigned short>(c.rows), static_cast<unsigned short>(c.columns),
                   static_cast<unsigned short>(c.pixel_width), static_cast<unsigned short>(c.pixel_height)};
        ::ioctl(pty.slave, TIOCSWINSZ, &ws);
        std::string sent;
        {
            terminal_display display(pty.slave, c.choice, nullptr);
            display.enter_graphics();
            for (auto [fast, slow] : steps) {
                golden_screen screen(fast, slow);
                display.present(screen.view());
                display.wait_until_shown();
            }
            display.leave_graphics();
            display.shut_down();
            sent = pty.drain();
        }
        EXPECT_EQ(fnv1a(sent), c.digest) << sent.size() << " bytes";
    }
}

}  // namespace
}  // namespace virtual_pc
