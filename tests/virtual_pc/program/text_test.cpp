// Screen text given as UTF-8 on the command line, through the built
// program in a terminal of its own (so the captions go to the screen, not
// to a redirected standard output), recorded: each character that the PC's character set has becomes one cell
// of its glyph (others a '?'), and the text is centred for the cells it
// takes, not for its bytes.
#include <gtest/gtest.h>

#include <string>

#include "gif_reading.h"
#include "platform/virtual_pc/font/font_8x8.h"
#include "program_run.h"
#include "temp_folder.h"
#include "test_picture.h"

namespace {

using namespace plovent_test;

// Text row 18 of the shown picture holds exactly `cells` from `column` on:
// white ink where the font has it, black elsewhere.
void expect_row_18(const plovent_test::rgb_screen& shown, const std::string& cells, int column)
{
    for (int col = 0; col < 40; ++col) {
        int i = col - column;
        unsigned char c = i >= 0 && i < (int)cells.size() ? (unsigned char)cells[i] : ' ';
        bool same = true;
        for (int y = 0; y < 8 && same; ++y)
            for (int x = 0; x < 8 && same; ++x) {
                bool ink = virtual_pc::font_8x8[c][y] & (0x80 >> x);
                const std::uint8_t* p = &shown[((std::size_t)(144 + y) * 320 + 8 * col + x) * 3];
                same = ink ? (p[0] == 255 && p[1] == 255 && p[2] == 255) : (p[0] == 0 && p[1] == 0 && p[2] == 0);
            }
        EXPECT_TRUE(same) << "column " << col << " should show CP437 " << int(c);
    }
}

TEST(ScreenText, UTF8TextIsShownAsItsCharactersCentredForTheCellsItTakes)
{
    struct text_case {
        const char* utf8;
        std::string cells;  // in CP437
    } cases[] = {
        {"Grüße", std::string("Gr\x81\xE1") + "e"},
        {"½ °C", std::string("\xAB \xF8") + "C"},
        {"日本", "??"},  // no form in CP437
    };
    temp_folder folder;
    const std::string picture = folder.file("anim.raw");
    write_picture(picture, grey_levels);
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::string gif = folder.file("text.gif");
        program_result r = run_program({.arguments = {picture, "a", "0", c.utf8},
                                        .environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual",
                                                        "PLOVENT_RECORD=" + gif, "PLOVENT_RECORD_SIZE=320x200"},
                                        .connect = connection::terminal});
        ASSERT_EQ(r.status(), 0) << r.summary();
        plovent_test::gif_recording recording = plovent_test::read_gif(gif);
        ASSERT_TRUE(recording.read) << recording.error;
        ASSERT_FALSE(recording.frames.empty());
        expect_row_18(recording.frames.back().shown, c.cells, (38 - (int)c.cells.size()) / 2);
    }
}

}  // namespace
