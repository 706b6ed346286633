#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <future>
#include <regex>
#include <set>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/terminal_display.h"
#include "platform/virtual_pc/frontends/terminal/terminal_session.h"
#include "pseudo_terminal.h"

namespace virtual_pc {
namespace {

using plovent_test::pseudo_terminal;

struct test_screen {
    std::array<std::uint8_t, video_memory_bytes> memory{};
    dac_registers dac{};
    // Patterns in the fast panel (left half) and the slow panel (right half).
    test_screen(int fast, int slow = 0)
    {
        for (int i = 0; i < 64; ++i) dac[3 * i] = dac[3 * i + 1] = dac[3 * i + 2] = static_cast<std::uint8_t>(i);
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 128; ++x) {
                memory[y * 320 + x] = static_cast<std::uint8_t>((x + y + fast * 5) & 63);
                memory[y * 320 + 160 + x] = static_cast<std::uint8_t>((x * y + slow * 7) & 63);
            }
    }
    screen_view view() const { return screen_view{memory, dac, 0}; }
};

std::size_t count(const std::string& s, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// Moves of the cursor to row;column in out.
std::vector<std::pair<int, int>> cursor_moves(const std::string& out)
{
    std::regex move("\x1b\\[([0-9]+);([0-9]+)H");
    std::vector<std::pair<int, int>> moves;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), move); it != std::sregex_iterator(); ++it)
        moves.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
    return moves;
}

TEST(TerminalDisplay, EachScreenIsOneSynchronizedUpdateInsideTheTerminal)
{
    pseudo_terminal pty(100, 40);
    terminal_display display(pty.slave, {terminal_pixels::symbols, terminal_colours::truecolor}, nullptr);
    display.enter_graphics();
    pty.drain(50);
    test_screen a(0);
    display.present(a.view());
    std::string first = pty.drain();
    display.leave_graphics();

    EXPECT_EQ(first.find("\x1b[?2026h"), 0u);
    EXPECT_EQ(first.substr(first.size() - 8), "\x1b[?2026l");
    EXPECT_EQ(count(first, "\x1b[?2026h"), 1u);
    EXPECT_NE(first.find("\x1b[H"), std::string::npos) << "cursor home before a frame";
    EXPECT_EQ(first.find('\n'), std::string::npos) << "a newline could scroll";
    terminal_layout layout = layout_for(terminal_pixels::symbols, {100, 40, 0, 0});
    auto moves = cursor_moves(first);
    EXPECT_EQ(moves.size(), 2u * layout.cells.height) << "each row of each half placed";
    for (auto [row, column] : moves) {
        EXPECT_GE(row, 1);
        EXPECT_LE(row, 40);
        EXPECT_GE(column, 1);
        EXPECT_LE(column, 100);
    }
}

TEST(TerminalDisplay, OnlyAChangedHalfIsSentAndWhatWasShownBeforeComesFromTheCache)
{
    pseudo_terminal pty(100, 40);
    terminal_display display(pty.slave, {terminal_pixels::symbols, terminal_colours::truecolor}, nullptr);
    display.enter_graphics();
    pty.drain(50);
    terminal_layout layout = layout_for(terminal_pixels::symbols, {100, 40, 0, 0});
    int right_column = layout.cells.left + layout.cells.width / 2 + 1;
    auto columns = [](const std::string& out) {
        std::set<int> c;
        for (auto m : cursor_moves(out)) c.insert(m.second);
        return c;
    };

    display.present(test_screen(0, 0).view());
    EXPECT_EQ(columns(pty.drain()).size(), 2u);
    EXPECT_EQ(display.renders(), 2u);

    display.present(test_screen(1, 0).view());  // a fast step: the left half only
    std::string fast_step = pty.drain();
    EXPECT_EQ(columns(fast_step), (std::set<int>{layout.cells.left + 1}));
    EXPECT_EQ(display.renders(), 3u);
    // Only rows of the panel (screen rows 0-119), not the rows below it.
    int panel_rows = (120 * layout.cells.height + 199) / 200;
    EXPECT_LE(cursor_moves(fast_step).size(), static_cast<std::size_t>(panel_rows));
    for (auto [row, column] : cursor_moves(fast_step)) EXPECT_LE(row - layout.cells.top, panel_rows);

    display.present(test_screen(1, 1).view());  // a slow step: the right half only
    EXPECT_EQ(columns(pty.drain()), (std::set<int>{right_column}));
    EXPECT_EQ(display.renders(), 4u);

    display.present(test_screen(0, 1).view());  // the left half as before: from the cache
    std::string again = pty.drain();
    EXPECT_EQ(columns(again), (std::set<int>{layout.cells.left + 1}));
    EXPECT_EQ(display.renders(), 4u);

    display.present(test_screen(1, 1).view());  // the first fast step again: its changes kept, the same bytes
    EXPECT_EQ(pty.drain(), fast_step);
    EXPECT_EQ(display.renders(), 4u);

    display.present(test_screen(1, 1).view());  // nothing changed: nothing sent
    EXPECT_EQ(pty.drain(50), "");
    display.leave_graphics();
    EXPECT_FALSE(terminal_session::claimed());
}

TEST(TerminalDisplay, KittyKeepsEachImageAndShowsItAgainById)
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
    std::string last = pty.drain();

    // Each new picture of a half is sent once under an id of its own.
    EXPECT_NE(first.find("\x1b_Gi=1,q=2,a=T"), std::string::npos);
    EXPECT_NE(first.find("\x1b_Gi=2,q=2,a=T"), std::string::npos);
    EXPECT_EQ(first.find("a=d"), std::string::npos) << "nothing to take away yet";
    EXPECT_NE(second.find("\x1b_Ga=d,d=i,i=1,q=2\x1b\\"), std::string::npos) << "the old placement goes";
    EXPECT_NE(second.find("\x1b_Gi=3,q=2,a=T"), std::string::npos);
    EXPECT_EQ(second.find("i=2"), std::string::npos) << "the right half did not change";
    // The first picture again: placed by its id, without its pixels.
    EXPECT_NE(third.find("\x1b_Ga=d,d=i,i=3,q=2\x1b\\"), std::string::npos);
    EXPECT_NE(third.find("\x1b_Ga=p,i=1,"), std::string::npos);
    EXPECT_EQ(third.find("a=T"), std::string::npos);
    EXPECT_LT(third.size(), 200u);
    EXPECT_EQ(display.renders(), 3u);
    EXPECT_NE(last.find("\x1b_Ga=d,d=A,q=2\x1b\\"), std::string::npos) << "stored images freed at the end";
}

// What is left of out once every sequence wrapped for tmux (a DCS "tmux;"
// with its ESCs doubled) is taken out.
std::string outside_passthrough(const std::string& out)
{
    std::string rest;
    for (std::size_t i = 0; i < out.size();) {
        if (out.compare(i, 7, "\x1bPtmux;") != 0) {
            rest += out[i++];
            continue;
        }
        for (i += 7; i < out.size(); ++i) {
            if (out[i] != '\x1b' || i + 1 >= out.size()) continue;
            if (out[i + 1] == '\\') break;
            ++i;  // a doubled ESC
        }
        i += 2;
    }
    return rest;
}

// Through tmux every kitty command is wrapped, the last "delete all" too (a
// bare one would reach tmux itself, which takes it for a title), and the
// terminal is given back without stray closers.
TEST(TerminalDisplay, KittyThroughTmuxWrapsEveryCommandToTheEnd)
{
    pseudo_terminal pty(100, 40);
    terminal_choice choice{terminal_pixels::kitty, terminal_colours::truecolor};
    choice.passthrough = true;
    terminal_display display(pty.slave, choice, nullptr);
    display.enter_graphics();
    test_screen a(0), b(1);
    display.present(a.view());
    display.wait_until_shown();
    display.present(b.view());
    display.wait_until_shown();
    display.leave_graphics();
    std::string out = pty.drain();

    std::string bare = outside_passthrough(out);
    EXPECT_NE(out.find("a=d,d=A"), std::string::npos) << "stored images freed at the end";
    EXPECT_EQ(bare.find("\x1b_G"), std::string::npos) << "a kitty command outside tmux's wrapping";
    EXPECT_EQ(bare.find("\x1b\\"), std::string::npos) << "a string terminator that ends nothing";
    EXPECT_EQ(count(bare, "\x1b[?2026l"), count(bare, "\x1b[?2026h"));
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

// Sixels with a register for every DAC entry name at most 256 registers; a
// terminal with 16 gets an image of at most 16 (chafa picks them).
TEST(TerminalDisplay, SixelsUseNoMoreRegistersThanTheTerminalHas)
{
    for (int registers : {256, 16}) {
        pseudo_terminal pty(80, 25);
        terminal_choice choice{terminal_pixels::sixels, terminal_colours::indexed_256};
        choice.sixel_registers = registers;
        terminal_display display(pty.slave, choice, nullptr);
        display.enter_graphics();
        pty.drain(50);
        display.present(test_screen(3, 4).view());
        std::string out = pty.drain();
        display.leave_graphics();
        std::set<int> used;
        std::regex define("#([0-9]+);2;");
        for (auto it = std::sregex_iterator(out.begin(), out.end(), define); it != std::sregex_iterator(); ++it)
            used.insert(std::stoi((*it)[1]));
        ASSERT_FALSE(used.empty()) << registers;
        EXPECT_LT(*used.rbegin(), registers) << "register numbers below the count";
        if (registers == 256) EXPECT_GT(used.size(), 16u) << "the picture's 64 greys keep their registers";
    }
}

// Symbols carry their own colours in the colour count chosen, even on a
// terminal that chafa's database does not know.
TEST(TerminalDisplay, SymbolsCarryColoursOnAnUnknownTerminal)
{
    const char* term = std::getenv("TERM");
    std::string saved = term ? term : "";
    setenv("TERM", "dumb", 1);
    struct {
        terminal_colours colours;
        std::regex colour_sequence;
    } cases[] = {
        {terminal_colours::truecolor, std::regex("\x1b\\[[0-9;]*[34]8;2;")},
        {terminal_colours::indexed_256, std::regex("\x1b\\[[0-9;]*[34]8;5;")},
        {terminal_colours::indexed_16, std::regex("\x1b\\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7])[;m]")},
    };
    for (const auto& c : cases) {
        pseudo_terminal pty(80, 25);
        terminal_display display(pty.slave, {terminal_pixels::symbols, c.colours}, nullptr);
        display.enter_graphics();
        pty.drain(50);
        display.present(test_screen(2, 3).view());
        std::string out = pty.drain();
        display.leave_graphics();
        EXPECT_TRUE(std::regex_search(out, c.colour_sequence)) << int(c.colours);
    }
    if (term) setenv("TERM", saved.c_str(), 1);
    else unsetenv("TERM");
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
    EXPECT_EQ(display.renders(), 4u) << "both halves again, at the new size";
}

TEST(TerminalDisplay, AFullTerminalNeverHoldsPresentAndEveryFrameArrivesWholeInOrder)
{
    // A terminal that reads nothing for a while holds the writer thread,
    // never present(), and the frames still arrive each whole, in order,
    // whether drawn anew or sent again from the cache.
    int master = -1, slave = -1;
    ASSERT_TRUE(plovent_test::open_pseudo_terminal(master, slave, 240, 67));
    std::mutex mutex;
    std::string received;
    std::atomic<bool> reading{true}, done{false};
    std::thread reader([&] {
        while (!done) {
            pollfd p{master, POLLIN, 0};
            if (!reading || ::poll(&p, 1, 5) <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            char buffer[4096];
            ssize_t n = ::read(master, buffer, sizeof buffer);
            std::lock_guard lock(mutex);
            if (n > 0) received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    {
        terminal_display display(slave, {terminal_pixels::symbols, terminal_colours::truecolor}, nullptr);
        display.enter_graphics();
        const test_screen screens[] = {test_screen(0), test_screen(1), test_screen(2)};
        for (int round = 0; round < 2; ++round)  // every half and every change kept
            for (const auto& screen : screens) {
                display.present(screen.view());
                display.wait_until_shown();
            }

        reading = false;
        auto presents = std::async(std::launch::async, [&] {
            for (int step = 0; step < 10; ++step) display.present(screens[step % 3].view());
        });
        bool returned = presents.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
        reading = true;
        presents.wait();
        EXPECT_TRUE(returned) << "present() waited for a terminal that reads nothing";
        display.wait_until_shown();
        display.leave_graphics();
        display.shut_down();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    reader.join();
    ::close(master);
    ::close(slave);

    // Each frame whole, none begun inside another: split at the frames'
    // starts, each piece holds exactly one end, at its own end.
    const std::string begin = "\x1b[?2026h", end = "\x1b[?2026l";
    std::size_t frames = 0;
    for (std::size_t at = received.find(begin); at != std::string::npos; ++frames) {
        std::size_t next = received.find(begin, at + 1);
        std::string frame = received.substr(at, next == std::string::npos ? std::string::npos : next - at);
        EXPECT_EQ(count(frame, end), 1u) << "frame " << frames;
        EXPECT_NE(frame.find(end), std::string::npos);
        if (frame.find(end) != std::string::npos && next != std::string::npos)
            EXPECT_EQ(frame.find(end) + end.size(), frame.size()) << "frame " << frames << " ends where the next begins";
        at = next;
    }
    EXPECT_GE(frames, 7u) << "the first six, and at least the newest of the ten";
}

}  // namespace
}  // namespace virtual_pc
