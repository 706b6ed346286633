#include <gtest/gtest.h>

#include <array>
#include <regex>

#include "platform/host/frontends/terminal_display.h"
#include "platform/host/frontends/terminal_session.h"
#include "pty.h"

namespace vpc {
namespace {

using test::pseudo_terminal;

struct test_screen {
    std::array<std::uint8_t, video_memory_bytes> memory{};
    std::array<std::uint8_t, 768> dac{};
    test_screen(int pattern)
    {
        for (int i = 0; i < 64; ++i) dac[3 * i] = dac[3 * i + 1] = dac[3 * i + 2] = static_cast<std::uint8_t>(i);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 128; ++x) memory[y * 320 + x] = static_cast<std::uint8_t>((x + y + pattern * 5) & 63);
    }
    screen_view view() const { return screen_view{memory, dac, 0}; }
};

std::size_t count(const std::string& s, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(TerminalDisplay, EachScreenIsOneSynchronizedUpdateAndRepeatsComeFromTheCache)
{
    pseudo_terminal pty(100, 40);
    terminal_display display(pty.slave, {terminal_pixels::symbols, terminal_colours::truecolor}, nullptr);
    display.enter_graphics();
    pty.drain(50);

    test_screen a(0), b(1);
    display.present(a.view());
    std::string first = pty.drain();
    display.present(b.view());
    pty.drain();
    display.present(a.view());
    std::string again = pty.drain();

    EXPECT_EQ(display.renders(), 2u) << "the third screen equals the first";
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.find("\x1b[?2026h"), 0u);
    EXPECT_EQ(first.substr(first.size() - 8), "\x1b[?2026l");
    EXPECT_EQ(count(first, "\x1b[?2026h"), 1u);
    EXPECT_NE(first.find("\x1b[H"), std::string::npos) << "cursor home before a frame";
    EXPECT_EQ(first.find('\n'), std::string::npos) << "a newline could scroll";
    // Every row is placed inside the terminal.
    std::regex move("\x1b\\[([0-9]+);([0-9]+)H");
    int rows = 0;
    for (auto it = std::sregex_iterator(first.begin(), first.end(), move); it != std::sregex_iterator(); ++it) {
        int row = std::stoi((*it)[1]), column = std::stoi((*it)[2]);
        EXPECT_GE(row, 1);
        EXPECT_LE(row, 40);
        EXPECT_GE(column, 1);
        EXPECT_LE(column, 100);
        ++rows;
    }
    EXPECT_EQ(rows, layout_for(terminal_pixels::symbols, {100, 40, 0, 0}).cells.height) << "one move per row";
    display.leave_graphics();
    EXPECT_FALSE(terminal_session::claimed());
}

TEST(TerminalDisplay, KittyImagesReplaceEachOtherById)
{
    pseudo_terminal pty(100, 40);
    terminal_display display(pty.slave, {terminal_pixels::kitty, terminal_colours::truecolor}, nullptr);
    display.enter_graphics();
    pty.drain(50);
    test_screen a(0), b(1);
    display.present(a.view());
    std::string first = pty.drain();
    display.present(b.view());
    std::string second = pty.drain();
    display.present(a.view());
    std::string third = pty.drain();
    display.leave_graphics();

    EXPECT_NE(first.find("\x1b_Gi=1,q=2,a=T"), std::string::npos);
    EXPECT_EQ(first.find("a=d"), std::string::npos) << "nothing to delete yet";
    EXPECT_NE(second.find("\x1b_Gi=2,q=2,a=T"), std::string::npos);
    EXPECT_NE(second.find("\x1b_Ga=d,d=I,i=1,q=2\x1b\\"), std::string::npos);
    EXPECT_NE(third.find("\x1b_Gi=1,q=2,a=T"), std::string::npos);
    EXPECT_NE(third.find("\x1b_Ga=d,d=I,i=2,q=2\x1b\\"), std::string::npos);
    EXPECT_EQ(display.renders(), 2u);
}

TEST(TerminalDisplay, EveryOutputModeDrawsInsideTheTerminal)
{
    for (terminal_pixels mode : {terminal_pixels::symbols, terminal_pixels::sixels, terminal_pixels::kitty,
                                 terminal_pixels::iterm}) {
        for (terminal_colours colours :
             {terminal_colours::truecolor, terminal_colours::indexed_256, terminal_colours::indexed_16}) {
            pseudo_terminal pty(80, 25);
            terminal_display display(pty.slave, {mode, colours}, nullptr);
            display.enter_graphics();
            pty.drain(50);
            test_screen a(3);
            display.present(a.view());
            std::string out = pty.drain();
            display.leave_graphics();
            EXPECT_GT(out.size(), 200u) << terminal_pixels_name(mode);
            EXPECT_EQ(out.find('\n'), std::string::npos) << terminal_pixels_name(mode);
        }
    }
}

TEST(TerminalDisplay, NothingIsShownOutsideGraphicsMode)
{
    pseudo_terminal pty;
    terminal_display display(pty.slave, {terminal_pixels::symbols, terminal_colours::truecolor}, nullptr);
    test_screen a(0);
    display.present(a.view());
    EXPECT_EQ(pty.drain(50), "");
}

TEST(TerminalDisplay, AResizeRedrawsTheLastScreenAtTheNewSize)
{
    pseudo_terminal pty(80, 25);
    terminal_display display(pty.slave, {terminal_pixels::symbols, terminal_colours::truecolor}, nullptr);
    display.enter_graphics();
    test_screen a(0);
    display.present(a.view());
    pty.drain();

    winsize ws{};
    ws.ws_col = 200;  // wide: the picture is as tall as the terminal
    ws.ws_row = 50;
    ioctl(pty.master, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH to the foreground group
    raise(SIGWINCH);                     // this test process is not that group: send it here
    display.redraw_if_resized();
    std::string out = pty.drain();
    display.leave_graphics();
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << "the old picture is cleared away";
    EXPECT_NE(out.find("\x1b[50;"), std::string::npos) << "the picture now reaches row 50";
    EXPECT_EQ(display.renders(), 2u);
}

}  // namespace
}  // namespace vpc
