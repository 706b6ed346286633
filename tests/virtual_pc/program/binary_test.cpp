// The built plovent as a user runs it: with pipes and no terminal, and in a
// pseudo-terminal of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/virtual_pc/program/settings.h"
#include "program_run.h"
#include "temp_folder.h"
#include "test_picture.h"

namespace {

using namespace plovent_test;

struct binary_options {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=value, on top of a clean environment
    std::string standard_input;
    bool in_terminal = false;
};

// Runs the program once to its end. The tests then compare its exit status and what it wrote, with
// standard output and standard error kept apart when it runs on pipes.
program_result run_binary(const binary_options& o)
{
    std::vector<std::string> env{"TERM=xterm-256color"};
    env.insert(env.end(), o.env.begin(), o.env.end());
    // Designated initialisers have to follow the order in which program_run declares its members.
    // Those left out, such as the binary, keep their defaults.
    return run_program({.arguments = o.args,
                        .environment = env,
                        .connect = o.in_terminal ? connection::terminal : connection::pipes,
                        .standard_input = o.standard_input});
}

// Compared whole with the output of the piped runs, so a single changed space or a CR LF line end
// fails the test.
const std::string usage_lf =
    "Display must be on a IBM VGA(MCGA) or equivalent display.\n"
    "The file name to be written must be on the\n"
    "command line. The command line format is:\n"
    " <prog name> <picture name> <mode> <program loops> <Screen text>\n"
    "If mode is a, program will loop 12 times and end\n"
    "If loop number is not entered 12 are assumed\n"
    "On program exit env = ESC=2, K/B=1, Error=3, Loop cnt=0\n"
    "Version 6.0\n";

class Binary : public testing::Test {
protected:
    void SetUp() override { write_file(picture, make_picture()); }
    // Declared before picture, whose initialiser calls folder.file; members are initialised in the
    // order of declaration.
    temp_folder folder;
    std::string picture = folder.file("anim.raw");
};

TEST_F(Binary, WithoutATerminalTheConsoleIsStandardOutput)
{
    program_result r = run_binary({});
    EXPECT_EQ(r.status(), 3);
    EXPECT_EQ(r.output, usage_lf);
    EXPECT_EQ(r.error, "");

    // A picture that cannot be opened adds its reason on standard error, while standard output
    // still gets the same usage text as a run without arguments.
    r = run_binary({.args = {"missing.raw"}});
    EXPECT_EQ(r.status(), 3);
    EXPECT_EQ(r.error, "Can't open \"missing.raw\" for input\n");
    EXPECT_EQ(r.output, usage_lf);
}

TEST_F(Binary, HelpTellsHowToUseTheNativeProgramOnStandardOutput)
{
    // The last way would be a complete run without its first argument, so it shows that the option
    // wins over the picture and mode after it.
    const std::vector<std::vector<std::string>> ways = {
        {"--help"}, {"-h"}, {"--help", picture, "a", "1"},
    };
    for (const auto& args : ways) {
        SCOPED_TRACE(args.size() == 1 ? args[0] : args[0] + " with more arguments");
        // A bad setting does not stand in the way of the help.
        program_result r = run_binary({.args = args, .env = {"PLOVENT_MEMORY=lots"}});
        EXPECT_EQ(r.status(), 0);
        EXPECT_EQ(r.error, "");
        EXPECT_TRUE(r.output.starts_with("Usage: plovent PICTURE [MODE [LOOPS [TEXT]]]\n")) << r.output;
        // The expected list comes from settings_help() itself, so its wording is not repeated
        // here.
        EXPECT_NE(r.output.find("Settings (environment variables):\n" + virtual_pc::settings_help()), std::string::npos);
        for (std::string fact : {"Keys:", "Escape", "Exit status:", "  3  an error", "a recording that\n     failed", "share/plovent",
                                 "demo.pic", "PLOVENT.COM", "plovent-pack"})
            EXPECT_NE(r.output.find(fact), std::string::npos) << fact;
    }
}

TEST_F(Binary, VersionIsTheProjectsOneAndNamesTheLicence)
{
    // The copyright line as LICENSE has it, whichever year it comes to say.
    std::ifstream licence(PLOVENT_LICENSE);
    std::string copyright;
    while (std::getline(licence, copyright) && !copyright.starts_with("Copyright ")) {
    }
    ASSERT_FALSE(copyright.empty()) << PLOVENT_LICENSE;
    for (const std::string& program : {plovent_binary(), pack_binary()}) {
        SCOPED_TRACE(program);
        program_result r = run_program({.binary = program, .arguments = {"--version"}});
        EXPECT_EQ(r.status(), 0);
        // The last part of the path, so the same check serves both programs.
        const std::string name = std::filesystem::path(program).filename();
        EXPECT_TRUE(r.output.starts_with(name + " " + PLOVENT_PROJECT_VERSION + "\n" + copyright + "\n")) << r.output;
        EXPECT_NE(r.output.find("MIT License"), std::string::npos) << r.output;
        EXPECT_EQ(r.error, "");
    }
}

TEST_F(Binary, HelpThatCannotBeWrittenIsAnError)
{
    for (std::string option : {"--help", "--version"}) {
        // Opening /dev/full succeeds but each write to it fails for lack of space, so the program
        // has to notice the failed output itself.
        std::string command = plovent_binary() + " " + option + " >/dev/full 2>/dev/null";
        int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit with 3 comes back
        // as 768, so it has to be unpacked.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << option << ": " << status;
    }
}

TEST_F(Binary, TheDosUsageIsUnchangedBesideTheNativeOptions)
{
    // Only the exact options are native: anything else is a picture name.
    for (std::string name : {"?", "?help", "?-h"}) {
        program_result r = run_binary({.args = {name}});
        EXPECT_EQ(r.status(), 3) << name;
        EXPECT_EQ(r.output, usage_lf) << name;
    }
    // Near misses in case, number of dashes and length. Each is tried as a file name, and the
    // error quotes it unchanged.
    for (std::string name : {"--HELP", "-help", "--versions"}) {
        program_result r = run_binary({.args = {name}});
        EXPECT_EQ(r.status(), 3) << name;
        EXPECT_EQ(r.error, "Can't open \"" + name + "\" for input\n") << name;
        EXPECT_EQ(r.output, usage_lf) << name;
    }
}

TEST_F(Binary, TooLittleMemoryWhateverTheArguments)
{
    // No arguments, a request for the usage and a complete run: the memory message takes the place
    // of all their usual output.
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"?"}, {picture, "a", "1"}}) {
        program_result r = run_binary({.args = args, .env = {"PLOVENT_MEMORY=200"}});
        EXPECT_EQ(r.status(), 3);
        EXPECT_EQ(r.output, "PC Memory is not large enough for program buffers\n");
        EXPECT_EQ(r.error, "");
    }
}

TEST_F(Binary, ABadSettingIsOneLineOnStandardErrorAndNothingElse)
{
    // The arguments are those of a valid run, so the setting alone must be what stops it.
    for (std::string setting : std::vector<std::string>{"PLOVENT_MEMORY=lots", "PLOVENT_CLOCK=slow", "PLOVENT_DISPLAY=tv",
                                "PLOVENT_RECORD=" + folder.file("run.txt"), "PLOVENT_RECORD_SIZE=640x400",
                                "PLOVENT_WINDOW=huge", "PLOVENT_STDOUT=file"}) {
        SCOPED_TRACE(setting);
        program_result r = run_binary({.args = {picture, "a", "1"}, .env = {setting}});
        EXPECT_EQ(r.status(), 3);
        EXPECT_EQ(r.output, "");
        // One line end means one line: a second message or the usage text would raise the count.
        EXPECT_EQ(std::count(r.error.begin(), r.error.end(), '\n'), 1) << r.error;
        // The message must name the variable at fault: for PLOVENT_CLOCK=slow the part before the
        // equals sign, PLOVENT_CLOCK, is looked for.
        EXPECT_NE(r.error.find(setting.substr(0, setting.find('='))), std::string::npos) << r.error;
        EXPECT_FALSE(std::filesystem::exists(folder.file("run.txt"))) << "nothing is recorded";
    }
}

TEST_F(Binary, RunsToItsEndWithPipes)
{
    const std::vector<std::string> quick = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual"};
    // No case gives a screen text argument, so the second line is the title the program uses by
    // itself.
    const std::string captions = "      FAST                SLOW\nPlovent Quirasette\n";
    struct pipe_case {
        std::vector<std::string> args;
        std::string keys;
        int status;
        std::string out;
    };
    // The statuses follow the usage text: 0 when the loops run out, 1 for a key, 2 for Escape.
    // Ctrl+C, character 3, also ends with 1 but is not echoed.
    const pipe_case cases[] = {
        {{picture, "a", "3"}, "", 0, captions},
        {{picture}, "x", 1, "x" + captions},  // the echo goes out at once, the captions at the end
        {{picture}, "\033", 2, "\033" + captions},
        {{picture}, "\003", 1, captions},
    };
    for (const pipe_case& c : cases) {
        // PrintToString writes control characters as escapes, so a failure report does not send a
        // raw Escape to the terminal.
        SCOPED_TRACE(testing::PrintToString(c.keys));
        program_result r = run_binary({.args = c.args, .env = quick, .standard_input = c.keys});
        EXPECT_EQ(r.status(), c.status) << r.error;
        EXPECT_EQ(r.output, c.out);
    }
}

TEST_F(Binary, InATerminalMessagesReachItAsCharactersOnly)
{
    // An escape sequence in a file name is shown, never obeyed.
    program_result r = run_binary({.args = {"bad\x1b[2Jname"}, .env = {"PLOVENT_DISPLAY=none"}, .in_terminal = true});
    EXPECT_EQ(r.status(), 3);
    // No Escape at all may appear, neither the one from the file name nor one the program sends by
    // itself.
    EXPECT_EQ(r.output.find("\x1b"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Version 6.0"), std::string::npos) << r.output;
    // In the terminal both streams arrive in output, so the error message is looked for there and
    // not in r.error.
    EXPECT_NE(r.output.find("for input"), std::string::npos) << r.output;
}

TEST_F(Binary, RecordingNeverReplacesThePictureFile)
{
    // A picture file under a .gif name, so that only the sameness stops it.
    const std::string named_gif = folder.file("frames.gif");
    write_file(named_gif, make_picture());
    // A second path to the same file: comparing the two names as text would not find them equal.
    const std::string link = folder.file("link.gif");
    std::filesystem::create_symlink(named_gif, link);
    for (const std::string& record : {named_gif, link}) {
        SCOPED_TRACE(record);
        program_result r = run_binary({.args = {named_gif, "a", "1"},
                                   .env = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + record}});
        EXPECT_EQ(r.status(), 3);
        EXPECT_NE(r.error.find("picture file"), std::string::npos) << r.error;
        // Status and message alone would not show a file emptied before the refusal, so its bytes
        // are compared as well. The link leads to the same file, so one check covers both cases.
        EXPECT_EQ(read_file(named_gif), make_picture());
    }
}

}  // namespace
