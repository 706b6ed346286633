/*
 * Checks that a half sent as changes leaves the same pixels as that half sent whole. The encoder's
 * bytes are played onto a sixel_canvas, which keeps colours instead of register numbers, so images
 * that number their registers differently still compare equal. The first two tests call the
 * encoder directly: one draws the old half and then its changes, the other covers the cases with
 * nothing to send and with no changes possible. The last test goes through terminal_display and a
 * pseudo terminal, keeping one canvas across all its frames so that an error in one update can
 * show up in later ones.
 */
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <sys/ioctl.h>

#include "platform/virtual_pc/frontends/terminal/encoders/sixel_encoder.h"
#include "platform/virtual_pc/frontends/terminal/terminal_display.h"
#include "platform/virtual_pc/frontends/terminal/terminal_renderer.h"
#include "pseudo_terminal.h"
#include "sixel_reader.h"

namespace virtual_pc {
namespace {

// A terminal's pixels as sixel images leave them: each image drawn from
// the cell the cursor was last moved to.
struct sixel_canvas {
    int cell_width, cell_height, width, height;
    // Colours row by row, as the images define them; {-1, -1, -1} marks a pixel that no image has
    // touched, so comparing two canvases also compares which pixels were drawn.
    std::vector<std::array<int, 3>> pixels;
    sixel_canvas(int columns, int rows, int cell_w, int cell_h)
        : cell_width(cell_w),
          cell_height(cell_h),
          width(columns * cell_w),
          height(rows * cell_h),
          pixels(static_cast<std::size_t>(width * height), {-1, -1, -1})
    {
    }
    // Walks the bytes image by image, taking the last cursor move ahead of each one as its place.
    // The cursor starts at the top left on every call, but the pixels stay, so a second call
    // paints over the first.
    void draw(const std::string& bytes)
    {
        std::regex move("\x1b\\[([0-9]+);([0-9]+)H");
        int row = 0, column = 0;
        std::size_t at = 0;
        while (at < bytes.size()) {
            std::size_t image = bytes.find("\x1bP", at);
            std::string before = bytes.substr(at, image == std::string::npos ? std::string::npos : image - at);
            // Cursor moves count from 1. With cells of 10 x 20, a move to 3;5 gives row 2, column
            // 4, and the image's top left pixel is at 40,40.
            for (auto it = std::sregex_iterator(before.begin(), before.end(), move); it != std::sregex_iterator(); ++it)
                row = std::stoi((*it)[1]) - 1, column = std::stoi((*it)[2]) - 1;
            if (image == std::string::npos) break;
            std::size_t end = bytes.find("\x1b\\", image) + 2;
            decoded d = decode(bytes.substr(image, end - image));
            for (int y = 0; y < d.height; ++y)
                for (int x = 0; x < d.width; ++x) {
                    int r = d.pixels[static_cast<std::size_t>(y * d.width + x)];
                    int px = column * cell_width + x, py = row * cell_height + y;
                    // A pixel the image leaves undrawn keeps what was there, which is what lets
                    // changes lie over an older half. Pixels beyond the canvas are dropped. A
                    // register used but not defined in the same image would come out as {0, 0, 0}.
                    if (r >= 0 && px < width && py < height)
                        pixels[static_cast<std::size_t>(py * width + px)] = d.registers[r];
                }
            at = end;
        }
    }
};

struct screen {
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    screen_view view() const { return {memory, dac, 0}; }
};

TEST(SixelChanges, TheChangesDrawnOverAHalfGiveTheNextHalfExactly)
{
    // Layouts of cells of 10 x 20 pixels (bands a whole number of sixel
    // rows apart) and of 7 x 13, at sizes that enlarge and one that shrinks.
    const terminal_size sizes[] = {{80, 24, 800, 480}, {240, 67, 2400, 1340}, {90, 30, 630, 390}, {40, 12, 160, 96}};
    // The fixed seed gives the same places on every run, so a failure can be repeated.
    std::mt19937 random(5);
    for (const terminal_size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        terminal_layout layout = layout_for(terminal_pixels::sixels, size);
        terminal_choice choice{terminal_pixels::sixels, terminal_colours::truecolor};
        sixel_encoder encoder(layout, choice);
        screen before;
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) before.dac[3 * i + k] = static_cast<std::uint8_t>((i * (k + 3)) & 63);
        for (std::size_t i = 0; i < before.memory.size(); ++i)
            before.memory[i] = static_cast<std::uint8_t>((i % 320) / 7 + (i / 320) / 5);
        for (int part = 0; part < picture_parts; ++part) {
            // One pixel anywhere in the half (a cell's edges among them),
            // a block of them, and a row of the panel.
            for (int change = 0; change < 6; ++change) {
                screen after = before;
                int x = part * part_screen_width + static_cast<int>(random() % part_screen_width);
                int y = static_cast<int>(random() % screen_height);
                // Width by height goes 1 x 5, 9 x 5, 128 x 1, then the same again. The loops below
                // cut it at the half's right edge and the screen's bottom, so the other half stays
                // as it was.
                int w = change % 3 == 0 ? 1 : change % 3 == 1 ? 9 : 128, h = change % 3 == 2 ? 1 : 5;
                for (int dy = 0; dy < h && y + dy < screen_height; ++dy)
                    for (int dx = 0; dx < w && x + dx < (part + 1) * part_screen_width; ++dx)
                        after.memory[static_cast<std::size_t>((y + dy) * screen_width + x + dx)] ^= 0x55;

                // Both are encoded whole: shown stands for what the terminal holds, and next is
                // both the target of the changes and the reference they are compared with.
                rendered_part shown = encoder.encode(part, before.view(), {});
                rendered_part next = encoder.encode(part, after.view(), {});
                std::string changes;
                ASSERT_TRUE(encoder.append_changes(part, shown, next, changes));
                sixel_canvas changed(size.columns, size.rows, layout.cell_width, layout.cell_height);
                sixel_canvas whole = changed;
                changed.draw(shown.bytes);
                changed.draw(changes);
                whole.draw(next.bytes);
                EXPECT_TRUE(changed.pixels == whole.pixels) << "change " << change << " at " << x << "," << y;
                EXPECT_LT(changes.size(), next.bytes.size());
                // Changes pile up, and the second half starts from the picture the first one left.
                before = after;
            }
        }
    }
}

TEST(SixelChanges, NothingChangedSendsNothingAndAnotherColourSendsTheWhole)
{
    terminal_layout layout = layout_for(terminal_pixels::sixels, {100, 40, 1000, 800});
    sixel_encoder encoder(layout, {terminal_pixels::sixels, terminal_colours::truecolor});
    screen a;
    for (std::size_t i = 0; i < a.memory.size(); ++i) a.memory[i] = static_cast<std::uint8_t>(i % 7);
    screen recoloured = a;
    // The red level of colour 5, which the picture uses since its pixels run from 0 to 6. The
    // pixels themselves are equal, so only the colour can make append_changes refuse.
    recoloured.dac[3 * 5] = 40;
    rendered_part shown = encoder.encode(0, a.view(), {});
    std::string changes;
    // True with nothing appended means the terminal is already right; false means the half has to
    // be sent whole.
    EXPECT_TRUE(encoder.append_changes(0, shown, encoder.encode(0, a.view(), {}), changes));
    EXPECT_EQ(changes, "");
    EXPECT_FALSE(encoder.append_changes(0, shown, encoder.encode(0, recoloured.view(), {}), changes));
    EXPECT_FALSE(encoder.append_changes(0, shown, rendered_part{}, changes)) << "a half of no record";
}

TEST(SixelChanges, TheTerminalShowsEveryScreenWholeWhicheverWayItsHalvesWereSent)
{
    // Through the display: halves drawn whole, kept as a record and sent
    // as changes, their changes sent again from the cache, a colour
    // changed (the whole drawn from a record), a half shown again.
    const int columns = 100, rows = 40, cell_w = 10, cell_h = 20;
    plovent_test::pseudo_terminal pty(columns, rows);
    // winsize takes rows before columns, then the width and height in pixels: here 1000 x 800, the
    // same size layout_for gets below, so that both sides place the halves alike.
    winsize ws{rows, columns, columns * cell_w, rows * cell_h};
    ::ioctl(pty.slave, TIOCSWINSZ, &ws);
    terminal_choice choice{terminal_pixels::sixels, terminal_colours::truecolor};
    terminal_display display(pty.slave, choice, nullptr);
    display.enter_graphics();
    // Takes away what entering graphics wrote, so the first frame's bytes are read on their own.
    pty.drain(50);
    terminal_layout layout = layout_for(terminal_pixels::sixels, {columns, rows, columns * cell_w, rows * cell_h});
    sixel_canvas terminal(columns, rows, cell_w, cell_h);

    // fast alters only the left half and slow only the right, while grey recolours register 7,
    // which both use. One step of fast shifts the pattern by 3 in stripes 5 wide, so three columns
    // in five change; one step of slow changes every pixel of the right panel.
    auto frame = [](int fast, int slow, int grey) {
        screen s;
        for (int i = 0; i < 64; ++i) s.dac[3 * i] = s.dac[3 * i + 1] = s.dac[3 * i + 2] = static_cast<std::uint8_t>(i);
        s.dac[3 * 7] = static_cast<std::uint8_t>(grey);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 128; ++x) {
                s.memory[static_cast<std::size_t>(y * 320 + x)] =
                    static_cast<std::uint8_t>(((x + fast * 3) / 5 + y / 4) & 63);
                s.memory[static_cast<std::size_t>(y * 320 + 160 + x)] =
                    static_cast<std::uint8_t>(((x * y) / 64 + slow) & 63);
            }
        return s;
    };
    // The fourth and fifth steps bring back left halves already shown, the seventh changes the
    // grey, and the last returns to grey 7 with two halves that were each shown before, though
    // never together.
    const int steps[][3] = {{0, 0, 7}, {1, 0, 7},  {2, 0, 7},  {0, 0, 7}, {1, 0, 7},
                            {2, 1, 7}, {0, 1, 50}, {1, 1, 50}, {1, 1, 7}};
    for (auto [fast, slow, grey] : steps) {
        SCOPED_TRACE(std::to_string(fast) + "," + std::to_string(slow) + "," + std::to_string(grey));
        screen s = frame(fast, slow, grey);
        display.present(s.view());
        display.wait_until_shown();
        terminal.draw(pty.drain());
        // A new encoder and an empty canvas for each step: the expected picture depends on this
        // screen alone, not on what was sent earlier.
        sixel_encoder fresh(layout, choice);
        sixel_canvas expected(columns, rows, cell_w, cell_h);
        for (int part = 0; part < picture_parts; ++part) expected.draw(fresh.encode(part, s.view(), {}).bytes);
        EXPECT_TRUE(terminal.pixels == expected.pixels);
    }
    display.leave_graphics();
}

}  // namespace
}  // namespace virtual_pc
