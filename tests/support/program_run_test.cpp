// The runner every whole-program test relies on, checked with the shell as
// the program: what it passes in, what it gives back, and each way a run
// can be steered or end.
#include "program_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>

namespace {

using namespace plovent_test;
using namespace std::chrono_literals;

program_run shell(const std::string& script) { return {.binary = "/bin/sh", .arguments = {"-c", script}}; }

TEST(ProgramRun, PipesCarryInputOutputAndErrorApart)
{
    program_run run = shell("cat; echo oops >&2; exit 7");
    // The rest can be written only as cat reads, while its output is being collected: this would
    // hang if the runner wrote everything before reading.
    run.standard_input = std::string(200000, 'k');  // more than a pipe holds
    program_result r = run_program(run);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status(), 7);
    EXPECT_EQ(r.output.size(), 200000u);
    EXPECT_EQ(r.error, "oops\n");
}

TEST(ProgramRun, TheEnvironmentIsCleanAndNamesGivenReplaceOrRemove)
{
    program_run run = shell("echo \"$LANG|$HOME|${TERM-unset}|$EXTRA\"");
    // One of each kind: LANG replaced, HOME removed and so empty, EXTRA added with a space in its
    // value. TERM is not among the defaults, so the script prints "unset".
    run.environment = {"LANG=C", "HOME", "EXTRA=x y"};
    EXPECT_EQ(run_program(run).output, "C||unset|x y\n");
}

TEST(ProgramRun, StepsTypeCloseAndSignalAtTheirMoment)
{
    struct step_case {
        const char* name;
        std::string script;
        std::vector<run_step> steps;
        int status;
        std::string output;
    } cases[] = {
        {"typed, then input closed", "cat", {type_at(20ms, "ab"), type_at(40ms, "c"), close_input_at(60ms)}, 0, "abc"},
        // Sent once the shell says its trap is set ("ready" counts as shown).
        {"a signal once shown",
         "trap 'echo got; exit 5' TERM; echo ready; while :; do sleep 0.01; done",
         {signal_when_shown(SIGTERM)},
         5,
         "ready\ngot\n"},
        {"killed by a signal", "sleep 5", {signal_at(20ms, SIGKILL)}, 128 + SIGKILL, ""},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.name);
        program_run run = shell(c.script);
        // Otherwise the empty standard input would be closed on the first turn, and cat would end
        // before anything was typed.
        run.keep_input_open = true;
        run.steps = c.steps;
        // The scripts that never print "ready" are never shown, which does not matter to them:
        // their steps count from the start.
        run.shown = [](const std::string& out) { return out.find("ready") != std::string::npos; };
        program_result r = run_program(run);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.status(), c.status) << r.summary();
        EXPECT_EQ(r.output, c.output);
    }
}

TEST(ProgramRun, InATerminalTheProgramHasItAsItsControllingTerminal)
{
    // stty prints rows before columns, hence "30 100" below.
    program_run run = shell("test -t 0 && test -t 1 && stty size && read line && echo \"[$line]\"");
    run.connect = connection::terminal;
    run.columns = 100;
    run.rows = 30;
    run.shown = [](const std::string& out) { return out.find("30 100") != std::string::npos; };
    // The terminal turns the carriage return into a newline (ICRNL), which completes the line for
    // read.
    run.steps = {type_when_shown("typed\r")};
    program_result r = run_program(run);
    EXPECT_EQ(r.status(), 0) << r.output;
    // Searched for rather than compared whole, since the output also holds the size and the echo
    // of the typed keys.
    EXPECT_NE(r.output.find("[typed]"), std::string::npos) << r.output;
    EXPECT_GT(r.seconds_to_first_screen, 0);
    EXPECT_TRUE(same_settings(r.before, r.after));
}

TEST(ProgramRun, ARunPastItsTimeLimitIsKilled)
{
    // Should the shell run sleep as a child of its own, that child survives the kill and holds the
    // pipes; the runner's drain gives up on it after 20 ms of silence.
    program_run run = shell("sleep 10");
    run.time_limit = 100ms;
    program_result r = run_program(run);
    EXPECT_TRUE(r.timed_out);
    EXPECT_EQ(r.signal, SIGKILL);
}

}  // namespace
