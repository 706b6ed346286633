#include "platform/virtual_pc/frontends/terminal/encoders/text_captions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "platform/virtual_pc/font/font_8x8.h"
#include "platform/virtual_pc/frontends/terminal/encoders/block_encoder.h"
#include "platform/virtual_pc/frontends/terminal/encoders/text_caption_cache.h"

namespace virtual_pc {
namespace {

// A screen with text drawn as the teletype draws it, then recoloured as
// the captions are.
struct text_screen {
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    text_characters text{};
    text_screen()
    {
        text.fill(no_character);
        dac[3 * 64] = 63;  // red
        for (int k = 0; k < 3; ++k) dac[3 * 15 + k] = 63;
    }
    void write(int row, int column, std::string_view s, std::uint8_t ink = 64)
    {
        for (char c : s) {
            auto code = static_cast<std::uint8_t>(c);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    memory[(row * 8 + y) * 320 + column * 8 + x] = (font_8x8[code][y] & (0x80 >> x)) ? ink : 0;
            text[static_cast<std::size_t>(row * text_columns + column)] = code;
            ++column;
        }
    }
    screen_view view() const { return screen_view{memory, dac, 0, &text}; }
};

std::string shown(const text_captions& captions, int row)
{
    std::string out;
    for (const placed_character& c : captions.characters)
        if (c.row == row) out += static_cast<char>(c.shown.character);
    return out;
}

TEST(TextCaptions, ARunIsItsCharactersCentredOnItsPixels)
{
    text_screen s;
    s.write(15, 6, "FAST");
    s.write(15, 26, "SLOW");
    text_captions captions = place_text_captions(s.view(), 64, 24);
    EXPECT_EQ(shown(captions, 14), "FASTSLOW");  // pixel row 124 of 200 in row 14 of 24
    ASSERT_EQ(captions.characters.size(), 8u);
    for (int run = 0; run < 2; ++run) {
        const placed_character& first = captions.characters[static_cast<std::size_t>(4 * run)];
        double pixels_centre = ((run == 0 ? 6 : 26) * 8 + 16) * 64 / 320.0;
        EXPECT_NEAR(first.column + 2.0, pixels_centre, 0.5) << "run " << run;
        EXPECT_EQ(first.shown.ink, 0xFF0000u);
        EXPECT_EQ(first.shown.paper, 0x000000u);
    }
    // Through the blocks output: the letters are text, and their cells'
    // pixels no longer show as blocks.
    block_encoder blocks({{0, 0, 64, 24}, 10, 20}, terminal_colours::truecolor);
    std::string row14(rendered_part(blocks.encode(0, s.view(), {})).piece(14));
    std::string bare = std::regex_replace(row14, std::regex("\x1b\\[[0-9;]*[mH]"), "");
    EXPECT_NE(bare.find("FAST"), std::string::npos) << bare;
    EXPECT_EQ(bare.find_first_not_of(" "), bare.find("FAST")) << bare;
}

// A caption just below a panel takes the other picture row it overlaps
// when its own would cut into the panel's edge.
TEST(TextCaptions, ACaptionKeepsOffAPanelAboveIt)
{
    text_screen s;
    s.dac[3 * 5] = s.dac[3 * 5 + 1] = s.dac[3 * 5 + 2] = 30;
    s.write(15, 6, "FAST");
    for (int y = 100; y < 120; ++y)
        for (int x = 0; x < 128; ++x) s.memory[y * 320 + x] = 5;
    text_captions captions = place_text_captions(s.view(), 64, 24);
    EXPECT_EQ(shown(captions, 14), "");
    EXPECT_EQ(shown(captions, 15), "FAST");
}

TEST(TextCaptions, OnlyCellsThatStillShowTheirCharacterAreText)
{
    struct {
        const char* name;
        void (*change)(text_screen&);
        const char* expected;  // characters of picture row 14
    } cases[] = {
        {"as drawn", [](text_screen&) {}, "AB CD"},
        {"two blanks end a run: each is centred on its own", [](text_screen& s) { s.write(15, 10, "AB  CD"); }, "ABCD"},
        {"a pixel drawn over B", [](text_screen& s) { s.memory[15 * 8 * 320 + 11 * 8 + 7] = 3; }, "ACD"},
        {"the glyph erased",
         [](text_screen& s) {
             for (int y = 0; y < 8; ++y)
                 for (int x = 0; x < 8; ++x) s.memory[(15 * 8 + y) * 320 + 13 * 8 + x] = 0;
         },
         "ABD"},
        {"no character known", [](text_screen& s) { s.text[15 * text_columns + 14] = no_character; }, "AB C"},
        {"two inks in one cell", [](text_screen& s) { s.memory[15 * 8 * 320 + 10 * 8 + 3] = 15; }, "B CD"},
    };
    for (const auto& c : cases) {
        text_screen s;
        s.write(15, 10, "AB CD");
        c.change(s);
        EXPECT_EQ(shown(place_text_captions(s.view(), 64, 24), 14), c.expected) << c.name;
    }
}

TEST(TextCaptions, TextThatCannotTakeItsPlaceStaysPixels)
{
    text_screen s;
    s.write(15, 0, "ABCDEFGH");
    EXPECT_TRUE(place_text_captions(s.view(), 6, 5).empty()) << "wider than the picture";
    // Rows 0 and 1 of the screen fall in the same picture row: the first
    // run placed keeps its cells, the second stays pixels where it would
    // cover them.
    text_screen two;
    two.write(0, 0, "ABCD");
    two.write(1, 0, "WXYZ");
    text_captions captions = place_text_captions(two.view(), 64, 6);
    EXPECT_EQ(shown(captions, 0), "ABCD");
    EXPECT_EQ(captions.paper[text_columns], -1) << "row 1 drawn as pixels";
    screen_view no_text = two.view();
    no_text.text = nullptr;
    EXPECT_TRUE(place_text_captions(no_text, 64, 24).empty());
}


TEST(TextCaptions, TheCacheAgreesWithAFreshPlacementAfterEveryChange)
{
    // Each change to what the placement reads (a panel pixel beside a
    // caption, a caption's own pixel, a colour, the characters) and to what
    // it does not; after each, the kept placement is the one made anew.
    text_screen s;
    s.dac[3 * 5] = s.dac[3 * 5 + 1] = s.dac[3 * 5 + 2] = 30;
    s.write(15, 6, "FAST");
    s.write(15, 26, "SLOW");
    s.write(22, 10, "Title");
    const std::function<void(text_screen&)> changes[] = {
        [](text_screen&) {},
        [](text_screen& t) { t.memory[10 * 320 + 300] = 7; },  // far from any caption
        [](text_screen& t) {                                    // a panel just above FAST
            for (int y = 100; y < 120; ++y)
                for (int x = 0; x < 128; ++x) t.memory[y * 320 + x] = 5;
        },
        [](text_screen& t) { t.memory[118 * 320 + 60] = 9; },     // one pixel of it
        [](text_screen& t) { t.memory[(15 * 8 + 3) * 320 + 50] = 5; },  // drawn over a caption cell
        [](text_screen& t) { t.dac[3 * 64 + 1] = 40; },           // the captions' colour
        [](text_screen& t) { t.write(22, 10, "Tit e"); },         // other characters
        [](text_screen& t) {                                    // the panel gone again
            for (int y = 100; y < 120; ++y)
                for (int x = 0; x < 128; ++x) t.memory[y * 320 + x] = 0;
        },
    };
    for (auto [columns, rows] : {std::pair{64, 24}, std::pair{160, 50}}) {
        text_screen t = s;
        text_caption_cache cache(columns, rows);
        int step = 0;
        for (const auto& change : changes) {
            change(t);
            text_captions fresh = place_text_captions(t.view(), columns, rows);
            EXPECT_EQ(cache.fingerprint(t.view()), text_captions_fingerprint(fresh)) << "change " << step;
            const text_captions& kept = cache.place(t.view());
            for (int row = 0; row < rows; ++row) EXPECT_EQ(shown(kept, row), shown(fresh, row)) << "change " << step;
            ++step;
        }
    }
}

// Whether two placements are the same, character by character and cell by
// cell.
bool same_placement(const text_captions& a, const text_captions& b)
{
    auto same = [](const placed_character& p, const placed_character& q) {
        return p.row == q.row && p.column == q.column && p.shown.character == q.shown.character &&
               p.shown.ink == q.shown.ink && p.shown.paper == q.shown.paper;
    };
    return a.paper == b.paper &&
           std::equal(a.characters.begin(), a.characters.end(), b.characters.begin(), b.characters.end(), same);
}

TEST(TextCaptions, TheCacheKeepsAPlacementForEachWayTheRunsLie)
{
    // Six runs below where a panel reaches: each takes the picture row
    // below when the panel's edge is drawn above it, as FAST does over the
    // changing fast panel. The edges go A, B, A, B, then through all 64
    // combinations twice (more than the cache keeps), with the characters
    // and a colour changed in between; after each step the kept placement
    // is the one made anew.
    text_screen s;
    s.dac[3 * 5] = s.dac[3 * 5 + 1] = s.dac[3 * 5 + 2] = 30;
    for (int i = 0; i < 6; ++i) s.write(15, 1 + 6 * i, "AB");
    auto edges = [](text_screen& t, unsigned mask) {
        for (int i = 0; i < 6; ++i)
            for (int y = 112; y < 120; ++y)
                for (int x = (1 + 6 * i) * 8 - 4; x < (3 + 6 * i) * 8 + 4; ++x)
                    t.memory[y * 320 + x] = (mask >> i & 1) ? 5 : 0;
    };
    std::vector<std::function<void(text_screen&)>> steps;
    for (unsigned mask : {0u, 63u, 0u, 63u, 21u, 42u, 21u, 42u})
        steps.push_back([=](text_screen& t) { edges(t, mask); });
    steps.push_back([](text_screen& t) { t.write(15, 13, "AC"); });
    for (int pass = 0; pass < 2; ++pass) {
        for (unsigned mask = 0; mask < 64; ++mask) steps.push_back([=](text_screen& t) { edges(t, mask); });
        steps.push_back([](text_screen& t) { t.dac[3 * 64 + 2] = 20; });
    }
    text_caption_cache cache(64, 24);
    text_screen t = s;
    int placed_in_other_row = 0;
    for (std::size_t step = 0; step < steps.size(); ++step) {
        steps[step](t);
        text_captions fresh = place_text_captions(t.view(), 64, 24);
        placed_in_other_row += !shown(fresh, 15).empty();
        EXPECT_EQ(cache.fingerprint(t.view()), text_captions_fingerprint(fresh)) << "step " << step;
        EXPECT_TRUE(same_placement(cache.place(t.view()), fresh)) << "step " << step;
    }
    EXPECT_GT(placed_in_other_row, 100) << "the edges move the runs";
}

TEST(TextCaptions, ACaptionThatMovesRowIsDrawnInItsNewRow)
{
    // The panel drawn above FAST moves it to the picture row below, whose
    // pixels (the caption's cells, drawn as paper) are unchanged: that row
    // is still drawn again, with the caption in it.
    text_screen without_panel;
    without_panel.dac[3 * 5] = without_panel.dac[3 * 5 + 1] = without_panel.dac[3 * 5 + 2] = 30;
    without_panel.write(15, 6, "FAST");
    text_screen with_panel = without_panel;
    for (int y = 100; y < 120; ++y)
        for (int x = 0; x < 128; ++x) with_panel.memory[y * 320 + x] = 5;
    const terminal_layout layout{{0, 0, 64, 24}, 10, 20};
    block_encoder kept(layout, terminal_colours::truecolor);
    kept.encode(0, without_panel.view(), {});
    EXPECT_EQ(kept.encode(0, with_panel.view(), {}).bytes,
              block_encoder(layout, terminal_colours::truecolor).encode(0, with_panel.view(), {}).bytes);
}
}  // namespace
}  // namespace virtual_pc
