// The built plovent recording a whole run: the GIF shows what the program
// drew, step by step, with the program's timing.
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gif_reading.h"
#include "platform/virtual_pc/recorder/gif_timing.h"
#include "test_screens.h"

namespace {

using namespace recorder_test;

struct run_outcome {
    int status = -1;
    int signal = 0;  // the signal it died of
    std::string output;  // the terminal's, or standard error's with pipes
};

// What a run with pipes gets besides its arguments and environment.
struct pipe_extras {
    std::string standard_output = "/dev/null";  // the file standard output goes to
    long file_size_limit = 0;                   // bytes a file may grow to (0: no limit), as on a full disk
};

// Runs plovent with env on top of a clean environment, in a pseudo-terminal
// of its own (its console) or with pipes and no terminal.
run_outcome run_plovent(const std::vector<std::string>& args, const std::vector<std::string>& env, bool in_terminal,
                        int terminate_after_ms = 0, const pipe_extras& extras = {})
{
    std::vector<std::string> argv_s{PLOVENT_BINARY};
    argv_s.insert(argv_s.end(), args.begin(), args.end());
    std::vector<std::string> env_s{"PATH=/usr/bin:/bin", "TERM=xterm-256color"};
    env_s.insert(env_s.end(), env.begin(), env.end());
    std::vector<char*> argv, envp;
    for (auto& a : argv_s) argv.push_back(a.data());
    for (auto& e : env_s) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);

    int reader = -1;
    pid_t child;
    if (in_terminal) {
        child = ::forkpty(&reader, nullptr, nullptr, nullptr);
    } else {
        int err[2];
        if (::pipe(err) != 0) return {};
        child = ::fork();
        if (child == 0) {
            int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(::open(extras.standard_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2(err[1], 2);
            ::setsid();  // no controlling terminal
            if (extras.file_size_limit > 0) {
                // A write past the limit then fails with EFBIG, as on a full disk.
                ::signal(SIGXFSZ, SIG_IGN);
                rlimit limit{(rlim_t)extras.file_size_limit, (rlim_t)extras.file_size_limit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
        }
        ::close(err[1]);
        reader = err[0];
    }
    if (child == 0) {
        ::execve(PLOVENT_BINARY, argv.data(), envp.data());
        ::_exit(127);
    }
    run_outcome r;
    auto started = std::chrono::steady_clock::now();
    auto deadline = started + std::chrono::seconds(20);
    bool terminated = false;
    pollfd p{reader, POLLIN, 0};
    while (std::chrono::steady_clock::now() < deadline) {
        if (terminate_after_ms > 0 && !terminated &&
            std::chrono::steady_clock::now() - started >= std::chrono::milliseconds(terminate_after_ms)) {
            ::kill(child, SIGTERM);
            terminated = true;
        }
        if (::poll(&p, 1, 100) <= 0) continue;
        char buf[4096];
        ssize_t n = ::read(reader, buf, sizeof buf);
        if (n <= 0) break;  // end of file, or EIO once the terminal's last user left
        r.output.append(buf, (std::size_t)n);
    }
    ::close(reader);
    int status = 0;
    ::waitpid(child, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return r;
}

// Frames that tell themselves apart, all in the grey levels 0 to 63, so
// each is seen through the program's own palette.
std::uint8_t grey_picture_byte(int frame, int row, int column) { return (std::uint8_t)((7 * frame + row + 2 * column) % 64); }

std::string grey_picture()
{
    std::string p(184320, '\0');
    for (std::size_t n = 0; n < p.size(); ++n)
        p[n] = (char)grey_picture_byte((int)(n / 15360), (int)(n % 15360 / 128), (int)(n % 128));
    return p;
}

std::uint8_t grey(std::uint8_t level) { return (std::uint8_t)((level << 2) | (level >> 4)); }

// Which picture frame a panel (at column left) shows in a picture: 0 to 11,
// -1 when it is black, -2 when it is anything else.
int frame_in_panel(const rgb_screen& shown, int left)
{
    auto at = [&](int x, int y) { return &shown[((std::size_t)y * 320 + x) * 3]; };
    bool black = true;
    for (int y = 0; y < 120 && black; ++y)
        for (int x = 0; x < 128 && black; ++x) black = at(left + x, y)[0] == 0 && at(left + x, y)[1] == 0 && at(left + x, y)[2] == 0;
    if (black) return -1;
    for (int k = 0; k < 12; ++k) {
        bool same = true;
        for (int y = 0; y < 120 && same; ++y)
            for (int x = 0; x < 128 && same; ++x) {
                const std::uint8_t* c = at(left + x, y);
                std::uint8_t v = grey(grey_picture_byte(k, y, x));
                same = c[0] == v && c[1] == v && c[2] == v;
            }
        if (same) return k;
    }
    return -2;
}

// The panel's frames through the recording, each once where it stays.
std::vector<int> panel_sequence(const gif_recording& gif, int left)
{
    std::vector<int> out;
    for (auto& f : gif.frames) {
        int k = frame_in_panel(f.shown, left);
        if (out.empty() || out.back() != k) out.push_back(k);
    }
    return out;
}

// The colours of the pixels that are not black on pixel rows top to top + 7.
std::set<std::array<std::uint8_t, 3>> text_colours(const rgb_screen& shown, int top, int left, int right)
{
    std::set<std::array<std::uint8_t, 3>> out;
    for (int y = top; y < top + 8; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint8_t* c = &shown[((std::size_t)y * 320 + x) * 3];
            if (c[0] || c[1] || c[2]) out.insert({c[0], c[1], c[2]});
        }
    return out;
}

TEST(RecordingRun, TheGifShowsTheTwoPanelsAndCaptionsStepByStep)
{
    scratch_folder folder;
    std::string picture = folder.file("torus.pic");
    { std::ofstream(picture, std::ios::binary) << grey_picture(); }
    std::string gif_path = folder.file("run.gif");

    run_outcome run = run_plovent({picture, "a", "2", "Hello"},
                                  {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path}, true);
    ASSERT_EQ(run.status, 0) << run.output;

    gif_recording gif = read_gif(gif_path);
    ASSERT_TRUE(gif.read) << gif.error;
    ASSERT_FALSE(gif.frames.empty());

    std::vector<int> fast{-1};
    for (int cycle = 0; cycle < 2; ++cycle)
        for (int k = 0; k < 12; ++k) fast.push_back(k);
    EXPECT_EQ(panel_sequence(gif, 0), fast);
    EXPECT_EQ(panel_sequence(gif, 160), (std::vector<int>{-1, 0, 1}));

    // Captions from the first frame on: labels red under their panels,
    // the screen text white, the title green.
    using colours = std::set<std::array<std::uint8_t, 3>>;
    const colours red{{255, 0, 0}}, white{{255, 255, 255}}, green{{0, 255, 0}};
    for (const gif_frame* f : {&gif.frames.front(), &gif.frames.back()}) {
        EXPECT_EQ(text_colours(f->shown, 120, 0, 128), red) << "FAST";
        EXPECT_EQ(text_colours(f->shown, 120, 160, 288), red) << "SLOW";
        EXPECT_EQ(text_colours(f->shown, 144, 0, 320), white) << "Hello";
        EXPECT_EQ(text_colours(f->shown, 184, 0, 320), green) << "title";
    }

    // Captions shown through the first wait, then one frame a step of three
    // ticks; the last picture goes at once, with the switch back.
    ASSERT_EQ(gif.frames.size(), 1u + 24u);
    for (std::size_t i = 0; i + 1 < gif.frames.size(); ++i) {
        int d = gif.frames[i].delay_cs;
        EXPECT_TRUE(d == 16 || d == 17) << "frame " << i << ": " << d;
    }
    EXPECT_EQ(gif.frames.back().delay_cs, 0);
    EXPECT_EQ(gif.total_delay_cs(), virtual_pc::ticks_to_centiseconds(24 * 3));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"run.gif", "torus.pic"}));
}

TEST(RecordingRun, AnUnwritableRecordingEndsTheProgramBeforeItStarts)
{
    scratch_folder folder;
    std::string picture = folder.file("torus.pic");
    { std::ofstream(picture, std::ios::binary) << grey_picture(); }
    std::string gif_path = folder.file("missing/run.gif");

    run_outcome run = run_plovent({picture, "a", "1"}, {"PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path}, false);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.output, "plovent: cannot record to " + gif_path + ": No such file or directory\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"torus.pic"});
}

TEST(RecordingRun, ARunEndedByASignalLeavesAFinishedGifOrNone)
{
    // On the real clock the program sleeps through most of each step, so the
    // signal nearly always finds the recorder between frames: the GIF is
    // finished up to the last tick seen. Should it come in the middle of a
    // frame, the file is thrown away. Never a broken GIF, never a stray
    // temporary file.
    scratch_folder folder;
    std::string picture = folder.file("torus.pic");
    { std::ofstream(picture, std::ios::binary) << grey_picture(); }
    std::string gif_path = folder.file("cut.gif");

    run_outcome run = run_plovent({picture}, {"PLOVENT_DISPLAY=none", "PLOVENT_RECORD=" + gif_path}, true, 600);
    EXPECT_EQ(run.signal, SIGTERM) << run.status << " " << run.output;
    std::vector<std::string> names = folder.names();
    if (names.size() == 2u) {
        EXPECT_EQ(names, (std::vector<std::string>{"cut.gif", "torus.pic"}));
        gif_recording gif = read_gif(gif_path);
        ASSERT_TRUE(gif.read) << gif.error;
        EXPECT_GE(gif.frames.size(), 2u) << "the captions, then at least the first step";
        EXPECT_EQ(panel_sequence(gif, 0).front(), -1);
    } else {
        EXPECT_EQ(names, std::vector<std::string>{"torus.pic"});
    }
}

TEST(RecordingRun, AtTheScreensShapeEachPixelIsRepeatedToTheSize)
{
    // 640 x 480: columns doubled, rows two or three times (twelve for every
    // five), so the recording looks like the 4:3 screen.
    scratch_folder folder;
    std::string picture = folder.file("torus.pic");
    { std::ofstream(picture, std::ios::binary) << grey_picture(); }
    std::string gif_path = folder.file("run.gif");
    run_outcome run = run_plovent({picture, "a", "1", "Hello"},
                                  {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path,
                                   "PLOVENT_RECORD_SIZE=640x480"},
                                  true);
    ASSERT_EQ(run.status, 0) << run.output;
    gif_recording gif = read_gif(gif_path);
    ASSERT_TRUE(gif.read) << gif.error;
    EXPECT_EQ(gif.width, 640);
    EXPECT_EQ(gif.height, 480);
    ASSERT_EQ(gif.frames.size(), 1u + 12u);
    // The last picture, row by row: recorded row y shows screen row
    // y * 5 / 12, each screen pixel twice side by side.
    const rgb_screen& shown = gif.frames[6].shown;
    const std::uint8_t* first = &shown[0];
    EXPECT_EQ(first[0], grey(grey_picture_byte(5, 0, 0)));
    for (int y : {0, 2, 3, 5, 287, 479}) {
        for (int x : {0, 1, 2, 255, 256, 639}) {
            const std::uint8_t* c = &shown[((std::size_t)y * 640 + x) * 3];
            const int row = y * 5 / 12, column = x / 2;
            if (row < 120 && column < 128) {
                EXPECT_EQ(c[0], grey(grey_picture_byte(5, row, column))) << x << "," << y;
            }
        }
    }
    // The captions stand where they do on the screen, 2.4 times as low.
    auto any_red_in_rows = [&](int from, int to) {
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 640; ++x)
                if (shown[((std::size_t)y * 640 + x) * 3] == 255 && shown[((std::size_t)y * 640 + x) * 3 + 1] == 0) return true;
        return false;
    };
    EXPECT_TRUE(any_red_in_rows(288, 307)) << "FAST and SLOW on screen rows 120 to 127";
    EXPECT_FALSE(any_red_in_rows(0, 288));
}

TEST(RecordingRun, WithStandardOutputAsTheConsoleAScriptsRecordingHasItsCaptions)
{
    // From a script standard output is a file, and it takes the captions as
    // on DOS; PLOVENT_STDOUT=console draws them on the screen instead and
    // leaves the file alone.
    scratch_folder folder;
    std::string picture = folder.file("torus.pic");
    { std::ofstream(picture, std::ios::binary) << grey_picture(); }
    struct console_case {
        const char* setting;
        bool captions_drawn;
        std::string standard_output;
    } cases[] = {
        {nullptr, false, "      FAST                SLOW\nHelloPlovent Quirasette\n"},
        {"PLOVENT_STDOUT=auto", false, "      FAST                SLOW\nHelloPlovent Quirasette\n"},
        {"PLOVENT_STDOUT=console", true, ""},
    };
    for (const console_case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        std::string gif_path = folder.file("run.gif"), out_path = folder.file("out.txt");
        std::vector<std::string> env{"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path};
        if (c.setting) env.push_back(c.setting);
        run_outcome run = run_plovent({picture, "a", "1", "Hello"}, env, false, 0, {.standard_output = out_path});
        ASSERT_EQ(run.status, 0) << run.output;
        std::ifstream out(out_path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(out), {}), c.standard_output);
        gif_recording gif = read_gif(gif_path);
        ASSERT_TRUE(gif.read) << gif.error;
        const bool drawn = !text_colours(gif.frames.back().shown, 184, 0, 320).empty();
        EXPECT_EQ(drawn, c.captions_drawn);
    }
}

TEST(RecordingRun, ARecordingThatFailsEndsTheRunWithTheErrorStatus)
{
    // The disk fills up while recording: the message as ever, no file, and
    // status 3 where the program itself ended with 0.
    scratch_folder folder;
    std::string picture = folder.file("torus.pic");
    { std::ofstream(picture, std::ios::binary) << grey_picture(); }
    std::string gif_path = folder.file("full.gif");
    run_outcome run = run_plovent({picture, "a", "2"},
                                  {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif_path}, false,
                                  0, {.file_size_limit = 30000});
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.output.find("plovent: recording to " + gif_path + " failed"), std::string::npos) << run.output;
    EXPECT_EQ(folder.names(), std::vector<std::string>{"torus.pic"});
}

}  // namespace
