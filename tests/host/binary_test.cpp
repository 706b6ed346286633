// The built plovent as a user runs it: with pipes and no terminal, and in a
// pseudo-terminal of its own.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness.h"

namespace {

struct binary_run {
    int status = -1;
    std::string out;  // standard output, or everything the terminal got
    std::string err;
};

struct binary_options {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=value, on top of a clean environment
    std::string standard_input;
    bool in_terminal = false;
};

[[noreturn]] void exec_plovent(const binary_options& o)
{
    std::vector<std::string> argv_s{PLOVENT_BINARY};
    argv_s.insert(argv_s.end(), o.args.begin(), o.args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_s{"PATH=/usr/bin:/bin", "TERM=xterm-256color"};
    env_s.insert(env_s.end(), o.env.begin(), o.env.end());
    std::vector<char*> envp;
    for (auto& e : env_s) envp.push_back(e.data());
    envp.push_back(nullptr);
    execve(PLOVENT_BINARY, argv.data(), envp.data());
    _exit(127);
}

// Reads fds until both end or the deadline passes.
void drain(int out_fd, int err_fd, std::string& out, std::string& err)
{
    std::vector<pollfd> fds;
    if (out_fd >= 0) fds.push_back({out_fd, POLLIN, 0});
    if (err_fd >= 0) fds.push_back({err_fd, POLLIN, 0});
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fds.empty() && std::chrono::steady_clock::now() < deadline) {
        if (poll(fds.data(), fds.size(), 100) <= 0) continue;
        for (std::size_t i = 0; i < fds.size();) {
            if (fds[i].revents == 0) {
                ++i;
                continue;
            }
            char buf[4096];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                (fds[i].fd == out_fd ? out : err).append(buf, (std::size_t)n);
                ++i;
            } else {
                fds.erase(fds.begin() + (long)i);  // end of file (or EIO from a closed pty)
            }
        }
    }
}

binary_run run_binary(const binary_options& o)
{
    binary_run r;
    pid_t child;
    if (o.in_terminal) {
        int master = -1;
        child = forkpty(&master, nullptr, nullptr, nullptr);
        if (child == 0) exec_plovent(o);
        drain(master, -1, r.out, r.err);
        close(master);
    } else {
        int in[2], out[2], err[2];
        if (pipe(in) || pipe(out) || pipe(err)) return r;
        child = fork();
        if (child == 0) {
            setsid();  // no controlling terminal, as in CI
            dup2(in[0], 0);
            dup2(out[1], 1);
            dup2(err[1], 2);
            for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
            exec_plovent(o);
        }
        close(in[0]);
        close(out[1]);
        close(err[1]);
        if (!o.standard_input.empty()) (void)!write(in[1], o.standard_input.data(), o.standard_input.size());
        close(in[1]);
        drain(out[0], err[0], r.out, r.err);
        close(out[0]);
        close(err[0]);
    }
    int status = 0;
    waitpid(child, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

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
    void SetUp() override
    {
        char pattern[] = "/tmp/plovent-binary-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        picture = folder + "/anim.raw";
        std::ofstream(picture, std::ios::binary) << plovent_test::make_picture();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder, picture;
};

TEST_F(Binary, WithoutATerminalTheConsoleIsStandardOutput)
{
    binary_run r = run_binary({});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, usage_lf);
    EXPECT_EQ(r.err, "");

    r = run_binary({.args = {"missing.raw"}});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "Can't open \"missing.raw\" for input\n");
    EXPECT_EQ(r.out, usage_lf);
}

TEST_F(Binary, TooLittleMemoryWhateverTheArguments)
{
    for (std::vector<std::string> args : {std::vector<std::string>{}, {"?"}, {picture, "a", "1"}}) {
        binary_run r = run_binary({.args = args, .env = {"PLOVENT_MEMORY=200"}});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "PC Memory is not large enough for program buffers\n");
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Binary, ABadSettingIsOneLineOnStandardErrorAndNothingElse)
{
    for (std::string setting : std::vector<std::string>{"PLOVENT_MEMORY=lots", "PLOVENT_CLOCK=slow", "PLOVENT_DISPLAY=tv",
                                "PLOVENT_RECORD=" + folder + "/run.txt", "PLOVENT_RECORD_SIZE=640x400",
                                "PLOVENT_WINDOW=huge", "PLOVENT_STDOUT=file"}) {
        SCOPED_TRACE(setting);
        binary_run r = run_binary({.args = {picture, "a", "1"}, .env = {setting}});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(setting.substr(0, setting.find('='))), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(folder + "/run.txt")) << "nothing is recorded";
    }
}

TEST_F(Binary, RunsToItsEndWithPipes)
{
    const std::vector<std::string> quick = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual"};
    const std::string captions = "      FAST                SLOW\nPlovent Quirasette\n";
    struct pipe_case {
        std::vector<std::string> args;
        std::string keys;
        int status;
        std::string out;
    };
    const pipe_case cases[] = {
        {{picture, "a", "3"}, "", 0, captions},
        {{picture}, "x", 1, "x" + captions},  // the echo goes out at once, the captions at the end
        {{picture}, "\033", 2, "\033" + captions},
        {{picture}, "\003", 1, captions},
    };
    for (const pipe_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.keys));
        binary_run r = run_binary({.args = c.args, .env = quick, .standard_input = c.keys});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
}

TEST_F(Binary, InATerminalMessagesReachItAsCharactersOnly)
{
    // An escape sequence in a file name is shown, never obeyed.
    binary_run r = run_binary({.args = {"bad\x1b[2Jname"}, .env = {"PLOVENT_DISPLAY=none"}, .in_terminal = true});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out.find("\x1b"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Version 6.0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("for input"), std::string::npos) << r.out;
}

TEST_F(Binary, RecordingNeverReplacesThePictureFile)
{
    // A picture file under a .gif name, so that only the sameness stops it.
    const std::string named_gif = folder + "/frames.gif";
    std::filesystem::copy_file(picture, named_gif);
    const std::string link = folder + "/link.gif";
    std::filesystem::create_symlink(named_gif, link);
    for (const std::string& record : {named_gif, link}) {
        SCOPED_TRACE(record);
        binary_run r = run_binary({.args = {named_gif, "a", "1"},
                                   .env = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + record}});
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("picture file"), std::string::npos) << r.err;
        std::ifstream in(named_gif, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), plovent_test::make_picture());
    }
}

}  // namespace
