// The teletype of mode 13h: glyphs at the cursor, control characters,
// wrapping and scrolling.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fresh_machine.h"
#include "platform/bios_services.h"
#include "platform/dos_services.h"
#include "platform/virtual_pc/font/font_8x8.h"
#include "platform/virtual_pc/machine/address_space.h"
#include "platform/virtual_pc/machine/console.h"
#include "platform/virtual_pc/machine/teletype.h"
#include "platform/virtual_pc/services/bios_video.h"

namespace {

using plovent_test::fresh_machine;

std::uint8_t screen_pixel(int x, int y) { return virtual_pc::address_space()[0xA0000 + y * 320 + x]; }

// The cell holds glyph c in colour 15 on 0.
bool cell_shows(int row, int column, std::uint8_t c)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool on = virtual_pc::font_8x8[c][y] & (0x80 >> x);
            if (screen_pixel(column * 8 + x, row * 8 + y) != (on ? 15 : 0)) return false;
        }
    return true;
}

bool cell_blank(int row, int column) { return cell_shows(row, column, ' '); }

void type(std::string_view text)
{
    for (char c : text) dos_console_out(c);
}

struct cursor_at {
    int row, column;
    bool operator==(const cursor_at&) const = default;
};
cursor_at cursor() { return {virtual_pc::page_cursor(0).row, virtual_pc::page_cursor(0).column}; }

class Teletype : public testing::Test {
protected:
    void SetUp() override
    {
        fresh_machine();
        bios_set_video_mode(0x13);
    }
};

TEST_F(Teletype, DrawsAtTheCursorAndMovesOn)
{
    bios_set_cursor(0, 15, 6);
    type("FA");
    EXPECT_TRUE(cell_shows(15, 6, 'F'));
    EXPECT_TRUE(cell_shows(15, 7, 'A'));
    EXPECT_TRUE(cell_blank(15, 8));
    EXPECT_EQ(cursor(), (cursor_at{15, 8}));
}

TEST_F(Teletype, ControlCharacters)
{
    struct control_case {
        const char* text;
        cursor_at after;
    };
    const control_case cases[] = {
        {"AB\r", {5, 0}},     // CR: column 0, same row
        {"AB\n", {6, 12}},    // LF: next row, same column
        {"AB\r\n", {6, 0}},
        {"AB\b", {5, 11}},    // BS: one column left
        {"\b\b", {5, 8}},
        {"\a", {5, 10}},      // BEL: nothing drawn, cursor stays
    };
    for (const control_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        SetUp();
        bios_set_cursor(0, 5, 10);
        type(c.text);
        EXPECT_EQ(cursor(), c.after);
        // Only the letters are drawn, never a control character.
        int drawn = 0;
        for (int row = 4; row <= 6; ++row)
            for (int column = 0; column < 40; ++column) drawn += cell_blank(row, column) ? 0 : 1;
        EXPECT_EQ(drawn, std::string(c.text).starts_with("AB") ? 2 : 0);
    }
    // BS stops at column 0.
    SetUp();
    bios_set_cursor(0, 3, 0);
    type("\b");
    EXPECT_EQ(cursor(), (cursor_at{3, 0}));
}

TEST_F(Teletype, BackspaceThenACharacterOverwrites)
{
    bios_set_cursor(0, 2, 0);
    type("AB\bC");
    EXPECT_TRUE(cell_shows(2, 0, 'A'));
    EXPECT_TRUE(cell_shows(2, 1, 'C'));
}

TEST_F(Teletype, WrapsAfterColumn39)
{
    bios_set_cursor(0, 10, 38);
    type("xyz");
    EXPECT_TRUE(cell_shows(10, 38, 'x'));
    EXPECT_TRUE(cell_shows(10, 39, 'y'));
    EXPECT_TRUE(cell_shows(11, 0, 'z'));
    EXPECT_EQ(cursor(), (cursor_at{11, 1}));
}

TEST_F(Teletype, LineFeedOnTheBottomRowScrollsUpOneTextRow)
{
    bios_set_cursor(0, 23, 0);
    type("top");
    bios_set_cursor(0, 24, 0);
    type("end\n");
    EXPECT_EQ(cursor(), (cursor_at{24, 3}));
    EXPECT_TRUE(cell_shows(22, 0, 't'));
    EXPECT_TRUE(cell_shows(23, 0, 'e'));
    for (int column = 0; column < 40; ++column) EXPECT_TRUE(cell_blank(24, column));
    // Writing past the last cell of the screen scrolls too.
    bios_set_cursor(0, 24, 39);
    type("!");
    EXPECT_EQ(cursor(), (cursor_at{24, 0}));
    EXPECT_TRUE(cell_shows(23, 39, '!'));
}

TEST_F(Teletype, ACursorOffTheGridDrawsNothingOutsideTheScreen)
{
    bios_set_cursor(0, 18, 255);  // a negative column's low byte
    type("AB");
    EXPECT_TRUE(cell_shows(19, 0, 'A'));
    EXPECT_TRUE(cell_shows(19, 1, 'B'));
    for (std::size_t at = 0xA0000 + 64000; at < 0xB0000; ++at) ASSERT_EQ(virtual_pc::address_space()[at], 0);
}

}  // namespace

// What a text-cell front end reads: the character drawn in each cell,
// moving with the screen when it scrolls and gone with a cleared screen.
TEST_F(Teletype, KeepsTheCharacterOfEachCellItDrew)
{
    auto at = [](int row, int column) {
        return virtual_pc::teletype_characters()[static_cast<std::size_t>(row * virtual_pc::text_columns + column)];
    };
    bios_set_cursor(0, 24, 37);
    type("ok");
    EXPECT_EQ(at(24, 37), 'o');
    EXPECT_EQ(at(24, 36), virtual_pc::no_character);
    EXPECT_EQ(virtual_pc::current_screen().text, &virtual_pc::teletype_characters());
    type("\n");
    EXPECT_EQ(at(23, 38), 'k') << "scrolled up with its pixels";
    EXPECT_EQ(at(24, 38), virtual_pc::no_character);
    bios_set_video_mode(0x13);
    EXPECT_EQ(at(23, 38), virtual_pc::no_character) << "the mode set cleared the screen";
}
