// Whole runs that end on a key, a break or a key from standard input.
#include <csignal>
#include <gtest/gtest.h>

#include "harness.h"

namespace {

using namespace plovent_test;

const std::vector<std::uint8_t> there_and_back{3, 0x13, 3};

struct key_case {
    const char* name;
    key_press press;
    int status;
    std::string echoed;  // the byte echoed to standard output
};

TEST(Keys, AKeyEndsTheRunWithItsStatusAndIsEchoed)
{
    const key_case cases[] = {
        {"Escape", key('\x1b', 10), 2, "\x1b"},
        {"Enter", key('\r', 10), 1, "\r"},
        {"x", key('x', 10), 1, "x"},
        {"F1", extended_key(0x3B, 10), 1, std::string(1, '\0')},
        {"Alt+X", extended_key(0x2D, 10), 1, std::string(1, '\0')},
        {"Ctrl+2, no table entry", extended_key(0x03, 10), 1, std::string(1, '\0')},
        {"scan code past the table", extended_key(0x95, 10), 1, std::string(1, '\0')},
    };
    for (const key_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without auto mode only the key ends the run.
        run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "x", "1"}, .keys = {c.press}});
        EXPECT_EQ(r.exit_status, c.status) << r.summary();
        EXPECT_EQ(r.modes, there_and_back);
        std::string captions = "      FAST                SLOW\r\nPlovent Quirasette\r\n";
        EXPECT_EQ(r.standard_output, captions + c.echoed);
        // The key came during the wait of the step from tick 9 to 12: that
        // step still drew, and the run ended at the next key poll.
        EXPECT_EQ(r.end_tick, 12);
    }
}

TEST(Keys, TheEchoOfTheLastKeyIsDrawnOnRow24InTheConsolesColour)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg}, .keys = {key('W', 4)}});
    ASSERT_EQ(r.exit_status, 1) << r.summary();
    const screen_shot& last = r.last_picture();
    int lit = 0, other = 0;
    for (int y = 192; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            std::uint8_t p = last.pixel(x, y);
            if (p == 0) continue;
            if (x < 8 && p == 15) ++lit;
            else ++other;
        }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(other, 0);
}

TEST(Keys, AKeyWaitingAtTheStartEndsTheRunBeforeAnyFrame)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "5"}, .keys = {key('q', 0)}});
    EXPECT_EQ(r.exit_status, 1) << r.summary();
    const screen_shot& last = r.last_picture();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(last.pixel(x, y), 0) << x << "," << y;
}

TEST(Break, CtrlCOrSigintDuringTheAnimationEndsWithStatus1AndTheModeRestored)
{
    for (key_press press : {ctrl_break(10), interrupt(10)}) {
        SCOPED_TRACE(press.kind);
        run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "50"}, .keys = {press}});
        EXPECT_EQ(r.exit_status, 1) << r.summary();
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.modes, there_and_back);
        // Nothing is echoed: a break is never a key.
        EXPECT_EQ(r.standard_output, "      FAST                SLOW\r\nPlovent Quirasette\r\n");
        EXPECT_EQ(r.end_tick, 12);
    }
}

TEST(Break, ABreakFromTheKeyboardAtStartIsTakenAtTheFirstKeyPoll)
{
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "5"}, .keys = {ctrl_break(0)}});
    EXPECT_EQ(r.exit_status, 1) << r.summary();
    EXPECT_EQ(r.modes, there_and_back);
    EXPECT_EQ(r.end_tick, 0);
}

TEST(Break, SigintBeforeTheHandlerIsInstalledKillsTheProgramAsInterrupted)
{
    // The harness delivers it at the first DOS call, during start-up.
    run_result r = run_plovent({.picture = make_picture(), .args = {picture_arg, "a", "5"}, .keys = {interrupt(0)}});
    EXPECT_EQ(r.signal, SIGINT) << r.summary();
    EXPECT_EQ(r.exit_status, -1);
}

TEST(StandardInput, ItsBytesAreKeys)
{
    struct stdin_case {
        std::string bytes;
        std::vector<std::string> args;
        int status;
    };
    const stdin_case cases[] = {
        {"x", {picture_arg}, 1},
        {"\x1b", {picture_arg}, 2},
        {"\x03", {picture_arg}, 1},           // Ctrl-C: the break
        {"", {picture_arg, "a", "1"}, 0},     // no key: the loop count ends it
        {std::string(1, '\0'), {picture_arg}, 1},  // an extended key cut short
        {std::string(100000, 'k'), {picture_arg}, 1},
    };
    for (const stdin_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes");
        run_result r = run_plovent({.picture = make_picture(), .args = c.args, .standard_input = c.bytes});
        EXPECT_EQ(r.exit_status, c.status) << r.summary();
        EXPECT_EQ(r.modes, there_and_back);
    }
}

}  // namespace
