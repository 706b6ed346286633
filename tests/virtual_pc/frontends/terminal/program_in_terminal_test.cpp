// The built plovent in a pseudo-terminal: it enters and leaves the
// alternate screen, gives the terminal back exactly on every way out, and
// ends with the status the key calls for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "program_run.h"
#include "temp_folder.h"
#include "test_picture.h"

namespace virtual_pc {
namespace {

using plovent_test::program_result;
using plovent_test::program_run;

program_run terminal_run(const plovent_test::temp_folder& folder)
{
    program_run run;
    run.connect = plovent_test::connection::terminal;
    run.arguments = {folder.file("test.pic")};
    run.environment = {"PLOVENT_DISPLAY=terminal", "PLOVENT_TERMINAL=symbols", "TERM=xterm-256color",
                       "PLOVENT_CLOCK=real"};
    return run;
}

struct way_out {
    const char* name;
    std::string typed;  // bytes typed once the screen is shown, or
    int signal;         // a signal sent then
    int exit_status;    // expected when it ends normally
};

const way_out ways_out[] = {
    {"Escape", "\x1b", 0, 2},
    {"x", "x", 0, 1},
    {"Enter", "\r", 0, 1},
    {"F1", "\x1bOP", 0, 1},
    {"Alt+X", "\x1bx", 0, 1},
    {"Ctrl+PgUp", "\x1b[5;5~", 0, 1},
    {"Ctrl-C", "\x03", 0, 1},
    {"Ctrl-Z", "\x1a", 0, 1},  // a key, as on DOS: raw mode makes no signal of it
    {"SIGTERM", "", SIGTERM, 0},
    {"SIGHUP", "", SIGHUP, 0},
    {"SIGQUIT", "", SIGQUIT, 0},
    {"SIGSEGV", "", SIGSEGV, 0},
    {"SIGABRT", "", SIGABRT, 0},
};

TEST(ProgramInTerminal, EveryWayOutGivesTheTerminalBackExactly)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    for (const way_out& w : ways_out) {
        program_run run = terminal_run(folder);
        run.when_shown = [&w](pid_t pid, int master) {
            if (w.signal) ::kill(pid, w.signal);
            else (void)!::write(master, w.typed.data(), w.typed.size());
        };
        program_result r = plovent_test::run_program(run);
        ASSERT_FALSE(r.timed_out) << w.name;
        ASSERT_GT(r.seconds_to_first_screen, 0) << w.name << ": never showed a screen";
        if (w.signal) {
            EXPECT_EQ(r.signal, w.signal) << w.name;
        } else {
            EXPECT_TRUE(r.exited) << w.name;
            EXPECT_EQ(r.exit_status, w.exit_status) << w.name;
        }
        EXPECT_TRUE(plovent_test::same_settings(r.before, r.after)) << w.name;
        std::size_t entered = r.output.find("\x1b[?1049h");
        std::size_t left = r.output.rfind("\x1b[?1049l");
        ASSERT_NE(left, std::string::npos) << w.name << ": still on the alternate screen";
        EXPECT_LT(entered, left) << w.name;
        EXPECT_EQ(r.output.rfind("\x1b[?2026h"), r.output.rfind("\x1b[?2026h", left)) << w.name;
        EXPECT_GT(r.output.rfind("\x1b[?25h"), r.output.rfind("\x1b[?25l")) << w.name << ": cursor left hidden";
    }
}

// With the screen shown elsewhere (here: nowhere), the terminal still
// gives the keys, and is given back as it was. Whatever a key sends ends
// the run, even a key the PC has no pair for; what a terminal sends on its
// own (replies, mouse reports) never does, and the run plays its one cycle
// to the end (status 0).
TEST(ProgramInTerminal, KeysFromATerminalThatShowsNothing)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    struct {
        const char* name;
        std::string typed;
        int exit_status;
    } cases[] = {
        {"Escape", "\x1b", 2},
        {"F1", "\x1bOP", 1},
        {"Ctrl-C", "\x03", 1},
        {"euro sign", "\xe2\x82\xac", 1},
        {"a sequence of a key the PC lacks", "\x1b[25~", 1},
        {"Shift+F3, no reply being awaited", "\x1b[1;2R", 1},
        {"cursor position report", "\x1b[24;80R", 0},
        {"kitty graphics reply", "\x1b_Gi=31;OK\x1b\\", 0},
        {"XTVERSION reply", "\x1bP>|xterm(390)\x1b\\", 0},
        {"X10 mouse report", "\x1b[M !!", 0},
        {"SGR mouse report", "\x1b[<0;10;5M", 0},
        {"device attributes", "\x1b[?62;22c", 0},
    };
    for (const auto& c : cases) {
        program_run run = terminal_run(folder);
        run.arguments = {folder.file("test.pic"), "a", "1"};  // one cycle, about 2 s
        for (auto& e : run.environment)
            if (e.rfind("PLOVENT_DISPLAY=", 0) == 0) e = "PLOVENT_DISPLAY=none";
        auto start = std::chrono::steady_clock::now();
        run.shown = [start](const std::string&) {
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
        };
        run.when_shown = [&c](pid_t, int master) { (void)!::write(master, c.typed.data(), c.typed.size()); };
        program_result r = plovent_test::run_program(run);
        ASSERT_FALSE(r.timed_out) << c.name;
        EXPECT_TRUE(r.exited) << c.name;
        EXPECT_EQ(r.exit_status, c.exit_status) << c.name;
        EXPECT_TRUE(plovent_test::same_settings(r.before, r.after)) << c.name;
        EXPECT_EQ(r.output.find("\x1b[?1049h"), std::string::npos) << c.name << ": nothing is shown";
    }
}

TEST(ProgramInTerminal, AnUnknownTerminalOutputIsRefusedBeforeAnythingChanges)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    program_run run = terminal_run(folder);
    for (auto& e : run.environment)
        if (e.rfind("PLOVENT_TERMINAL=", 0) == 0) e = "PLOVENT_TERMINAL=teletext";
    program_result r = plovent_test::run_program(run);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(r.output.find("\x1b[?1049h"), std::string::npos);
    EXPECT_NE(r.output.find("PLOVENT_TERMINAL"), std::string::npos);
}

// Whatever the terminal answers to the start-up query (in time, late,
// twice, garbage, nothing), the run plays out to its loop count (no answer
// became a key) and draws in a mode that makes sense: the best the
// answers show, once they are in.
TEST(ProgramInTerminal, TheTerminalsAnswersNeverBecomeKeys)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    const std::string vt340 = "\x1b[?1;0;1024S\x1b[?1;0;1024S\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;22c";
    const std::string sixels = "\x1bP0;1;0q";
    const std::string kitty = "q=2,a=T";
    struct {
        const char* name;
        std::string answer;
        int delay_ms;
        std::string expect;  // a mark of the output the answers call for ("": blocks)
    } cases[] = {
        {"a VT340 at once: sixels", vt340, 0, sixels},
        {"twice", vt340 + vt340, 0, sixels},
        {"late: drawn again in sixels once it comes", vt340, 300, sixels},
        {"out of order: kitty's answer after the attributes", "\x1b[?62;c\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b_Gi=31;OK\x1b\\", 0, kitty},
        {"garbage", "\x1b[?\x01\x1bP\x1b_G\xff\xfe\x1b[?62;c\x1b]11;rgb:0/0/0\x07\x1bP>|", 0, ""},
        {"the colour read back garbled, cut and twice", "\x1bP1$r0;48:2\x01\x1b\\\x1bP1$r\xff\x1bP1$r0;4\x1b[?62c\x1bP1$r0m\x1b\\\x1bP1$r0m\x1b\\", 0, ""},
        {"nothing", "", 0, ""},
    };
    for (const auto& c : cases) {
        program_run run = terminal_run(folder);
        run.arguments = {folder.file("test.pic"), "a", "1"};
        run.environment = {"PLOVENT_DISPLAY=terminal", "TERM=xterm", "PLOVENT_CLOCK=real"};
        bool answered = false;
        std::string seen;
        run.answer = [&](std::string_view piece) {
            seen.append(piece);
            if (answered || seen.find("\x1b[c") == std::string::npos) return std::string();
            answered = true;
            if (c.delay_ms) std::this_thread::sleep_for(std::chrono::milliseconds(c.delay_ms));
            return c.answer;
        };
        program_result r = plovent_test::run_program(run);
        ASSERT_FALSE(r.timed_out) << c.name;
        EXPECT_TRUE(r.exited) << c.name;
        EXPECT_EQ(r.exit_status, 0) << c.name << ": the loop count, not a key";
        EXPECT_TRUE(answered) << c.name << ": the terminal was asked";
        for (const std::string& mark : {sixels, kitty})
            EXPECT_EQ(r.output.find(mark) != std::string::npos, mark == c.expect) << c.name;
        EXPECT_TRUE(plovent_test::same_settings(r.before, r.after)) << c.name;
    }
}

// Keys typed before the program asks the terminal anything, and keys that
// come after its answers, are keys: the run ends at its first step, as on
// DOS, where a key pressed early waits in the keyboard buffer. A terminal
// that answers and one that does not.
TEST(ProgramInTerminal, KeysTypedAheadAreNeverLost)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    const std::string attributes = "\x1b[?62;4;22c";
    struct {
        const char* name;
        std::string answer;  // to the query ("": none)
        std::string typed;   // as the program starts
        int exit_status;
    } cases[] = {
        {"x, the terminal answers", attributes, "x", 1},
        {"x, the terminal is silent", "", "x", 1},
        {"Escape, the terminal answers", attributes, "\x1b", 2},
        {"Escape, the terminal is silent", "", "\x1b", 2},
        {"a key right behind the answer", attributes + "q", "", 1},
        {"a key between two answers", "\x1bP>|XTerm(379)\x1b\\\x1b[Z" + attributes, "", 1},
    };
    for (const auto& c : cases) {
        program_run run = terminal_run(folder);
        run.arguments = {folder.file("test.pic"), "a", "2"};
        if (!c.typed.empty()) run.steps = {plovent_test::type_at(std::chrono::milliseconds(0), c.typed)};
        bool answered = false;
        run.answer = [&](std::string_view piece) {
            if (answered || piece.find("\x1b[c") == std::string_view::npos) return std::string();
            answered = true;
            return c.answer;
        };
        auto start = std::chrono::steady_clock::now();
        program_result r = plovent_test::run_program(run);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.status(), c.exit_status) << c.name << ": " << r.summary();
        EXPECT_LT(seconds, 1.5) << c.name << ": ended at its first steps, not after two cycles";
        EXPECT_TRUE(plovent_test::same_settings(r.before, r.after)) << c.name;
    }
}

// A run that ends before the terminal's answer arrives (a terminal farther
// away) waits for it, so that none of it is left for the shell to read.
TEST(ProgramInTerminal, AnAnswerStillOnItsWayNeverReachesTheShell)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    for (int delay_ms : {10, 60}) {
        program_run run = terminal_run(folder);
        run.arguments = {folder.file("test.pic"), "a", "0"};
        run.environment.push_back("TERM=xterm");
        run.answer_delay = std::chrono::milliseconds(delay_ms);
        run.answer = [](std::string_view piece) {
            return piece.find("\x1b[c") == std::string_view::npos
                       ? std::string()
                       : std::string("\x1bP>|XTerm(379)\x1b\\\x1b[?62;4;22c");
        };
        program_result r = plovent_test::run_program(run);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status(), 0) << r.summary();
        EXPECT_EQ(r.left_for_shell, "") << delay_ms << " ms";
    }
}

// A terminal that says it is enormous gets a picture of the size it can
// use: the screen is shown soon, keys work, memory stays small.
TEST(ProgramInTerminal, AHugeTerminalStillPlaysAndTakesKeys)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    for (auto [output, size] : {std::pair{"symbols", 20000}, {"symbols", 65535}, {"sixels", 65535}}) {
        program_run run = terminal_run(folder);
        run.environment.push_back(std::string("PLOVENT_TERMINAL=") + output);
        run.columns = run.rows = size;
        run.steps = {plovent_test::type_when_shown("\x1b", std::chrono::milliseconds(300))};
        run.time_limit = std::chrono::seconds(10);
        program_result r = plovent_test::run_program(run);
        std::string name = std::string(output) + " " + std::to_string(size);
        ASSERT_FALSE(r.timed_out) << name;
        EXPECT_GT(r.seconds_to_first_screen, 0) << name;
        EXPECT_LT(r.seconds_to_first_screen, 1.0) << name;
        EXPECT_EQ(r.status(), 2) << name << ": " << r.summary();
        EXPECT_LT(r.peak_kib, 64 * 1024) << name;
    }
}

// Inside tmux, tmux is asked about the pane in a child of the program's,
// and the first screen does not wait for it: it is drawn in blocks at once,
// and in the outer terminal's pixels, passed through, once tmux says it
// lets them through (here a tmux that takes 100 ms to answer).
TEST(ProgramInTerminal, InsideTmuxTheFirstScreenWaitsForNoAnswerOfTmux)
{
    plovent_test::temp_folder folder;
    plovent_test::write_picture(folder.file("test.pic"), plovent_test::grey_levels);
    const std::string tmux = folder.file("tmux");
    {
        std::FILE* f = std::fopen(tmux.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("#!/bin/sh\nsleep 0.1\necho '1 0 0 RGB'\n", f);
        std::fclose(f);
        ::chmod(tmux.c_str(), 0755);
    }
    program_run run = terminal_run(folder);
    run.arguments = {folder.file("test.pic"), "a", "1"};
    run.environment = {"PLOVENT_DISPLAY=terminal", "PLOVENT_CLOCK=real", "TERM=tmux-256color", "TMUX=/tmp/none,1,0",
                       "KITTY_WINDOW_ID=1", "PATH=" + folder.path() + ":/usr/bin:/bin"};
    program_result r = plovent_test::run_program(run);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status(), 0) << r.summary();
    std::size_t first_end = r.output.find("\x1b[?2026l");
    ASSERT_NE(first_end, std::string::npos);
    const std::string wrapped_kitty = "\x1bPtmux;\x1b\x1b_G";
    EXPECT_EQ(r.output.find(wrapped_kitty), r.output.find(wrapped_kitty, first_end)) << "the first screen is blocks";
    EXPECT_NE(r.output.find(wrapped_kitty), std::string::npos) << "kitty images once tmux answered";
}

}  // namespace
}  // namespace virtual_pc
