// A half of blocks sent as only the cells that changed leaves the terminal
// showing what sending it whole would.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

#include "native/utf8.h"
#include "platform/virtual_pc/frontends/terminal/encoders/block_encoder.h"

namespace virtual_pc {
namespace {

// What a terminal shows after the bytes the blocks output sends: cursor
// moves, SGR colours and characters, each cell its character and colours.
struct cell_screen {
    std::map<std::pair<int, int>, std::tuple<char32_t, std::string, std::string>> cells;
    void apply(const std::string& bytes)
    {
        int row = 0, column = 0;
        std::string fg, bg;
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\x1b') {
                std::size_t end = bytes.find_first_of("Hm", i);
                std::string body = bytes.substr(i + 2, end - i - 2);
                if (bytes[end] == 'H') {
                    std::sscanf(body.c_str(), "%d;%d", &row, &column);
                } else if (body == "0") {
                    fg.clear(), bg.clear();
                } else {
                    int n = std::atoi(body.c_str());
                    bool background = body.rfind("48;", 0) == 0 || (n >= 40 && n <= 47) || (n >= 100 && n <= 107);
                    (background ? bg : fg) = body;
                }
                i = end + 1;
                continue;
            }
            native::utf8_character c = native::decode_utf8(std::string_view(bytes).substr(i));
            ASSERT_EQ(c.status, native::utf8_status::ok);
            // A space shows no foreground colour.
            cells[{row, column++}] = {c.code, c.code == U' ' ? std::string() : fg, bg};
            i += c.length;
        }
    }
};

struct test_screen {
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    test_screen(int seed)
    {
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) dac[3 * i + k] = static_cast<std::uint8_t>((i * (5 + 11 * k)) & 63);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 128; ++x)
                memory[y * 320 + x] = static_cast<std::uint8_t>(((x + seed * 3) / 9 + (y + seed) / 7 * 5) % 20);
    }
    screen_view view() const { return {memory, dac, 0}; }
};

TEST(BlockChanges, OnlyTheChangedCellsGiveTheSameScreen)
{
    for (terminal_colours colours :
         {terminal_colours::truecolor, terminal_colours::indexed_256, terminal_colours::indexed_16}) {
        block_encoder blocks({{3, 1, 64, 24}, 10, 20}, colours);
        test_screen a(0), b(1), same(1);
        rendered_part first = blocks.encode(0, a.view(), {}), second = blocks.encode(0, b.view(), {});
        std::string changes;
        ASSERT_TRUE(blocks.append_changes(0, first, second, changes));
        cell_screen by_changes, whole;
        by_changes.apply(first.bytes);
        by_changes.apply(changes);
        whole.apply(second.bytes);
        EXPECT_EQ(by_changes.cells, whole.cells);
        EXPECT_LT(changes.size(), second.size());

        std::string none;
        ASSERT_TRUE(blocks.append_changes(0, second, blocks.encode(0, same.view(), {}), none));
        EXPECT_EQ(none, "") << "nothing changed: nothing sent";
        rendered_part other_size = block_encoder({{0, 0, 32, 12}, 10, 20}, colours).encode(0, a.view(), {});
        EXPECT_FALSE(blocks.append_changes(0, other_size, second, none)) << "cells of another layout";
    }
}

}  // namespace
}  // namespace virtual_pc
