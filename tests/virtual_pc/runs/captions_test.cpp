// Where the screen text lands for its length, that it is drawn character
// for character, and when it is not drawn at all.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "platform/virtual_pc/font/font_8x8.h"

namespace {

using namespace plovent_test;

// Each run plays no cycle: the picture before the switch back is the one
// the band pass left.
const screen_shot& captioned_screen(const run_result& r) { return r.last_picture(); }

// True when text cell (row, column) shows glyph c: ink exactly where the
// font has it (in any non-zero colour), 0 elsewhere.
bool cell_shows(const screen_shot& s, int row, int column, unsigned char c)
{
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            bool ink = virtual_pc::font_8x8[c][y] & (0x80 >> x);
            if ((s.pixel(8 * column + x, 8 * row + y) != 0) != ink) return false;
        }
    return true;
}

bool text_row_empty(const screen_shot& s, int row)
{
    for (int y = 8 * row; y < 8 * row + 8; ++y)
        for (int x = 0; x < 320; ++x)
            if (s.pixel(x, y) != 0) return false;
    return true;
}

// Text row 18 holds exactly `text` from `column` on, and nothing else.
void expect_row_18(const screen_shot& s, const std::string& text, int column)
{
    for (int col = 0; col < 40; ++col) {
        int i = col - column;
        unsigned char shown = i >= 0 && i < (int)text.size() ? (unsigned char)text[i] : ' ';
        EXPECT_TRUE(cell_shows(s, 18, col, shown)) << "column " << col << " should show '" << shown << "'";
    }
}

std::string digits_of_length(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += (char)('0' + i % 10);
    return s;
}

TEST(ScreenText, IsCentredForItsLength)
{
    struct {
        int length;
        int column;
    } cases[] = {{0, 19}, {1, 18}, {2, 18}, {20, 9}, {38, 0}, {39, 0}};
    for (auto c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        std::string text = digits_of_length(c.length);
        run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0", text}});
        ASSERT_EQ(r.exit_status, 0) << r.summary();
        const screen_shot& s = captioned_screen(r);
        expect_row_18(s, text, c.column);
        // Nothing wraps onto the row below.
        EXPECT_TRUE(text_row_empty(s, 19));
    }
}

TEST(ScreenText, ALongTextShowsItsFirst39CharactersFromTheLeftEdge)
{
    std::string text = digits_of_length(45);
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0", text}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    const screen_shot& s = captioned_screen(r);
    expect_row_18(s, text.substr(0, 39), 0);
    EXPECT_TRUE(text_row_empty(s, 19));
    // The screen did not scroll: the labels and the title are where they belong.
    EXPECT_TRUE(cell_shows(s, 15, 6, 'F'));
    EXPECT_TRUE(cell_shows(s, 23, 12, 'P'));
}

TEST(ScreenText, IsShownCharacterForCharacterFormatSignsIncluded)
{
    const std::string text = "100% %d %s \\n";
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0", text}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    expect_row_18(captioned_screen(r), text, (38 - (int)text.size()) / 2);
}

TEST(ScreenText, IsShownOnlyWithExactlyFourArguments)
{
    struct {
        std::vector<std::string> args;
        bool shown;
    } cases[] = {
        {{picture_arg, "a", "0"}, false},
        {{picture_arg, "a", "0", "Hi"}, true},
        {{picture_arg, "a", "0", "Hi", "extra"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.args.size()) + " arguments");
        run_result r = run_plovent({.picture = make_picture(), .args = c.args});
        ASSERT_EQ(r.exit_status, 0) << r.summary();
        const screen_shot& s = captioned_screen(r);
        EXPECT_EQ(text_row_empty(s, 18), !c.shown);
        EXPECT_TRUE(text_row_empty(s, 19));
        // The labels and the title are there either way, in their colours.
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(cell_shows(s, 15, 6 + i, "FAST"[i]));
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(cell_shows(s, 15, 26 + i, "SLOW"[i]));
        const std::string title = "Plovent Quirasette";
        for (int i = 0; i < (int)title.size(); ++i) EXPECT_TRUE(cell_shows(s, 23, 12 + i, (unsigned char)title[i]));
    }
}

TEST(Bands, EachCaptionTakesItsBandsColourAndRow139StaysAlone)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "0", "Bands"}});
    ASSERT_EQ(r.exit_status, 0) << r.summary();
    const screen_shot& s = captioned_screen(r);
    struct {
        int first_row, last_row;
        std::uint8_t index;  // 0 where no ink may be
    } bands[] = {{0, 119, 0}, {120, 127, 64}, {128, 143, 0}, {144, 151, 63}, {152, 183, 0}, {184, 191, 65}, {192, 199, 0}};
    for (auto b : bands)
        for (int y = b.first_row; y <= b.last_row; ++y)
            for (int x = 0; x < 320; ++x) {
                std::uint8_t p = s.pixel(x, y);
                ASSERT_TRUE(p == 0 || p == b.index) << "pixel " << x << "," << y << " is " << int(p);
            }
    // Red, white and green under the loaded palette.
    EXPECT_EQ(s.colour(64), (std::array<std::uint8_t, 3>{63, 0, 0}));
    EXPECT_EQ(s.colour(63), (std::array<std::uint8_t, 3>{63, 63, 63}));
    EXPECT_EQ(s.colour(65), (std::array<std::uint8_t, 3>{0, 63, 0}));
}

}  // namespace
