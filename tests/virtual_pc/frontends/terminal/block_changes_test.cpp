// A half of blocks sent as only the cells that changed leaves the terminal
// showing what sending it whole would.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "native/utf8.h"
#include "platform/virtual_pc/frontends/terminal/encoders/block_encoder.h"

namespace virtual_pc {
namespace {

// What a terminal shows after the bytes the blocks output sends: cursor
// moves, SGR colours (several in one sequence too) and characters, each
// cell its character and colours.
struct cell_screen {
    std::map<std::pair<int, int>, std::tuple<char32_t, std::string, std::string>> cells;
    std::string fg, bg;  // kept across cursor moves, as a terminal keeps them
    void apply(const std::string& bytes)
    {
        int row = 0, column = 0;
        for (std::size_t i = 0; i < bytes.size();) {
            if (bytes[i] == '\x1b') {
                std::size_t end = bytes.find_first_of("Hm", i);
                std::string body = bytes.substr(i + 2, end - i - 2);
                if (bytes[end] == 'H') std::sscanf(body.c_str(), "%d;%d", &row, &column);
                else set_colours(body);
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
    void set_colours(const std::string& body)
    {
        std::vector<int> p;
        for (std::size_t at = 0; at <= body.size();) {
            std::size_t end = std::min(body.find(';', at), body.size());
            p.push_back(std::atoi(body.substr(at, end - at).c_str()));
            at = end + 1;
        }
        for (std::size_t k = 0; k < p.size(); ++k) {
            int n = p[k];
            if (n == 0) fg.clear(), bg.clear();
            else if ((n == 38 || n == 48) && k + 1 < p.size()) {
                std::size_t count = p[k + 1] == 2 ? 3 : 1;
                std::string value = std::to_string(p[k + 1]);
                for (std::size_t j = 0; j < count && k + 2 + j < p.size(); ++j)
                    value += ";" + std::to_string(p[k + 2 + j]);
                (n == 48 ? bg : fg) = value;
                k += 1 + count;
            } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) bg = std::to_string(n - 10);
            else fg = std::to_string(n);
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

// A half drawn after another takes the cells whose pixels did not change
// from it: the result is always what drawing it anew gives.
TEST(BlockChanges, AHalfDrawnAfterAnotherIsTheHalfDrawnAnew)
{
    std::vector<test_screen> screens;
    for (int seed : {0, 1, 1, 2, 7}) screens.emplace_back(seed);
    screens.push_back(screens.back());
    screens.back().memory[60 * 320 + 70] ^= 1;  // one pixel
    screens.push_back(screens.back());
    screens.back().dac[3 * 4 + 1] ^= 8;  // one colour
    screens.push_back(screens.back());
    for (int x = 0; x < 320; ++x) screens.back().memory[199 * 320 + x] = static_cast<std::uint8_t>(x % 7);
    const terminal_layout layouts[] = {{{3, 1, 64, 24}, 10, 20}, {{0, 0, 240, 67}, 10, 20}, {{1, 0, 30, 9}, 10, 20}};
    for (terminal_colours colours : {terminal_colours::truecolor, terminal_colours::indexed_256})
        for (const terminal_layout& layout : layouts) {
            block_encoder kept(layout, colours);
            for (std::size_t i = 0; i < screens.size(); ++i)
                for (int part = 0; part < picture_parts; ++part) {
                    rendered_part after = kept.encode(part, screens[i].view(), {});
                    rendered_part anew = block_encoder(layout, colours).encode(part, screens[i].view(), {});
                    EXPECT_EQ(after.bytes, anew.bytes) << "screen " << i << ", half " << part << ", "
                                                       << layout.cells.width << " columns";
                    EXPECT_TRUE(after.cells == anew.cells);
                }
        }

    // An unchanged cell of two halves after a changed one: which way round
    // it is drawn follows the colours the changed one leaves set.
    test_screen red_first(0), green_first(0);
    for (test_screen* t : {&red_first, &green_first}) {
        t->memory.fill(0);
        t->dac[3 * 1] = 63, t->dac[3 * 2 + 1] = 63;
        for (int x = 2; x < 4; ++x) t->memory[x] = 1, t->memory[320 + x] = 2;  // cell 1: red over green
    }
    for (int x = 0; x < 2; ++x)
        for (int y = 0; y < 2; ++y) red_first.memory[y * 320 + x] = 2, green_first.memory[y * 320 + x] = 1;
    const terminal_layout two_by_two{{0, 0, 160, 100}, 10, 20};  // a cell for each 2 x 2 pixels
    block_encoder kept(two_by_two, terminal_colours::truecolor);
    kept.encode(0, red_first.view(), {});
    EXPECT_EQ(kept.encode(0, green_first.view(), {}).bytes,
              block_encoder(two_by_two, terminal_colours::truecolor).encode(0, green_first.view(), {}).bytes);
}

// The changes take the fewest bytes the cells allow: a cursor move keeps
// the colours, so a changed cell in the colours already set sends none; an
// unchanged cell between two changed ones is sent again where that is
// shorter than moving over it; a cell changing both colours sets them in
// one sequence.
TEST(BlockChanges, ColoursAreSentOncePerChangeAndGapsTheShorterWay)
{
    // 64 x 24 cells of 5 x 8.33 pixels: cell (row 0, column c) is screen
    // columns 5c to 5c + 4, rows 0 to 7.
    block_encoder blocks({{0, 0, 64, 24}, 10, 20}, terminal_colours::truecolor);
    auto paint = [](test_screen& s, std::initializer_list<int> columns, std::uint8_t index) {
        for (int c : columns)
            for (int y = 0; y < 8; ++y)
                for (int x = 5 * c; x < 5 * c + 5; ++x) s.memory[y * 320 + x] = index;
    };
    struct {
        const char* name;
        std::initializer_list<int> shown, next;  // the cells in colour 1
        std::string expected;
    } cases[] = {
        {"far apart: a cursor move, no colour again", {}, {2, 20}, "\x1b[1;3H\x1b[48;2;65;130;195m \x1b[1;21H \x1b[0m"},
        {"an unchanged cell of another colour between: moved over",
         {},
         {2, 4},
         "\x1b[1;3H\x1b[48;2;65;130;195m \x1b[1;5H \x1b[0m"},
        {"one of the same colour between: sent again, shorter than a move",
         {3},
         {2, 3, 4},
         "\x1b[1;3H\x1b[48;2;65;130;195m   \x1b[0m"},
    };
    for (const auto& c : cases) {
        test_screen before(0), after(0);
        for (auto* s : {&before, &after}) {
            s->memory.fill(0);
            s->dac.fill(0);
            s->dac[3] = 16, s->dac[4] = 32, s->dac[5] = 48;  // 1: 65, 130, 195
        }
        paint(before, c.shown, 1);
        paint(after, c.next, 1);
        std::string changes;
        ASSERT_TRUE(
            blocks.append_changes(0, blocks.encode(0, before.view(), {}), blocks.encode(0, after.view(), {}), changes));
        EXPECT_EQ(changes, c.expected) << c.name;
    }

    // A cell whose block changes both its colours: one sequence.
    test_screen before(0), after(0);
    for (auto* s : {&before, &after}) s->memory.fill(0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) after.memory[y * 320 + x] = 2, after.memory[(y + 4) * 320 + x] = 3;
    std::string changes;
    ASSERT_TRUE(
        blocks.append_changes(0, blocks.encode(0, before.view(), {}), blocks.encode(0, after.view(), {}), changes));
    EXPECT_TRUE(
        std::regex_search(changes, std::regex("^\x1b\\[1;1H\x1b\\[38;2;[0-9;]+;48;2;[0-9;]+m[^\x1b]+\x1b\\[0m$")))
        << changes;
}

}  // namespace
}  // namespace virtual_pc
