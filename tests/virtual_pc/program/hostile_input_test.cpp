// The built plovent given hostile input: control bytes in settings and
// names, arguments longer than a 16-bit length holds, and recordings into
// things that are not regular files. Each case gives a clear message and the
// right status: nothing hangs, no byte acts on the terminal, no device or
// FIFO is replaced.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "temp_folder.h"
#include "test_picture.h"
#include "virtual_x_server.h"
#include "wayland_compositor.h"

namespace {

using namespace plovent_test;

// What a terminal shows for ESC, BEL, CR and BS in a message.
const std::string esc = "\xE2\x86\x90", bel = "\xE2\x80\xA2", cr = "\xE2\x99\xAA", bs = "\xE2\x97\x98";

program_result run_in_terminal(std::vector<std::string> args, std::vector<std::string> env)
{
    env.insert(env.end(), {"TERM=xterm-256color", "PLOVENT_TERMINAL=symbols", "PLOVENT_CLOCK=virtual"});
    return run_program({.arguments = std::move(args), .environment = std::move(env), .connect = connection::terminal});
}

// Bytes that would act on the terminal: any C0 control but the line ends
// and TAB, DEL, and the lone CR that goes back over its own line. (The
// terminal's output processing writes the CR LF of a line end as CR CR LF.)
bool acts_on_the_terminal(const std::string& message)
{
    for (std::size_t i = 0; i < message.size(); ++i) {
        unsigned char b = message[i];
        if (b == '\n' || b == '\t') continue;
        if (b == '\r' && message.compare(i + 1, 1, "\n") == 0) continue;
        if (b == '\r' && message.compare(i + 1, 2, "\r\n") == 0) continue;
        if (b < 0x20 || b == 0x7F) return true;
    }
    return false;
}

TEST(HostileInput, MessagesShowControlBytesInsteadOfObeyingThem)
{
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    struct {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::string shown;  // part of the message, as the terminal shows it
    } cases[] = {
        {"a title sequence in a setting",
         {folder.file("anim.raw")},
         {"PLOVENT_MEMORY=\x1b]0;x\a"},
         "not \"" + esc + "]0;x" + bel + "\""},
        {"a screen clear in a setting",
         {folder.file("anim.raw")},
         {"PLOVENT_DISPLAY=\x1b[2J"},
         "not \"" + esc + "[2J\""},
        {"a colour in a recording's name",
         {folder.file("anim.raw")},
         {"PLOVENT_RECORD=" + folder.file("no/\x1b[31mred.gif")},
         "no/" + esc + "[31mred.gif: No such file"},
        {"CR in a picture name", {"over\rwrite"}, {}, "Can't open \"over" + cr + "write\" for input"},
        {"BS in a picture name", {"back\b\b"}, {}, "Can't open \"back" + bs + bs + "\" for input"},
        {"a title sequence in a picture name",
         {"\x1b]0;t\a"},
         {},
         "Can't open \"" + esc + "]0;t" + bel + "\" for input"},
    };
    for (const auto& c : cases) {
        program_result r = run_in_terminal(c.args, c.env);
        EXPECT_EQ(r.status(), 3) << c.what << ": " << r.summary();
        EXPECT_NE(r.output.find(c.shown), std::string::npos) << c.what << ": " << testing::PrintToString(r.output);
        EXPECT_FALSE(acts_on_the_terminal(r.output)) << c.what << ": " << testing::PrintToString(r.output);
    }
}

// 65,536 bytes and more: once a length that wrapped round and hung the
// program, with the terminal taken.
TEST(HostileInput, ArgumentsOfAnyLengthNeverHang)
{
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    const std::string huge(70000, 'A');

    // A screen text is cut to what the caption row shows; the run goes on.
    program_result r = run_in_terminal({folder.file("anim.raw"), "a", "1", huge}, {});
    EXPECT_EQ(r.status(), 0) << r.summary();
    EXPECT_FALSE(r.timed_out);
    EXPECT_TRUE(same_settings(r.before, r.after));

    // A picture name no file can have is refused, whole, with its message.
    r = run_in_terminal({huge}, {});
    EXPECT_EQ(r.status(), 3) << r.summary();
    EXPECT_NE(r.output.find("Can't open \"" + huge + "\" for input"), std::string::npos);
}

bool is_character_device(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// A recording into a device or a FIFO is written into it, never put in its
// place. The devices are made here (as root), never the system's own.
TEST(HostileInput, RecordingsIntoDevicesAndFifosLeaveThemWhatTheyAre)
{
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    std::vector<std::string> env = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual"};

    std::string fifo = folder.file("pipe.gif");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_file(fifo); });
    env.push_back("PLOVENT_RECORD=" + fifo);
    program_result r = run_program({.arguments = {folder.file("anim.raw"), "a", "1"}, .environment = env});
    reader.join();
    EXPECT_EQ(r.status(), 0) << r.summary();
    EXPECT_EQ(received.substr(0, 6), "GIF89a");
    EXPECT_EQ(received.back(), ';') << "the GIF's trailer";
    struct stat st {};
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    if (::geteuid() != 0) GTEST_SKIP() << "making device nodes needs root";
    std::string null_node = folder.file("null.gif"), full_node = folder.file("full.gif");
    ASSERT_EQ(::mknod(null_node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ASSERT_EQ(::mknod(full_node.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    env.back() = "PLOVENT_RECORD=" + null_node;
    r = run_program({.arguments = {folder.file("anim.raw"), "a", "1"}, .environment = env});
    EXPECT_EQ(r.status(), 0) << r.summary();
    EXPECT_TRUE(is_character_device(null_node));

    env.back() = "PLOVENT_RECORD=" + full_node;
    r = run_program({.arguments = {folder.file("anim.raw"), "a", "1"}, .environment = env});
    EXPECT_NE(r.error.find("No space left on device"), std::string::npos) << r.summary();
    EXPECT_TRUE(is_character_device(full_node));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"anim.raw", "full.gif", "null.gif", "pipe.gif"}));

    // plovent-pack writes into a device the same way.
    r = run_program({.binary = pack_binary(), .arguments = {"--demo", null_node}});
    EXPECT_EQ(r.status(), 0) << r.summary();
    EXPECT_TRUE(is_character_device(null_node));
    r = run_program({.binary = pack_binary(), .arguments = {"--demo", full_node}});
    EXPECT_EQ(r.status(), 1) << r.summary();
    EXPECT_NE(r.error.find("No space left on device"), std::string::npos) << r.summary();
    EXPECT_TRUE(is_character_device(full_node));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"anim.raw", "full.gif", "null.gif", "pipe.gif"}));
}

// A recording over a file of another user's: the new file is that user's,
// with the old mode and setgid bit; a hard link of the old file keeps the
// old contents (the name is replaced, not written through).
TEST(HostileInput, ARecordingOverAnotherUsersFileKeepsWhatTheFileWas)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    const std::string gif = folder.file("theirs.gif");
    write_file(gif, "old");
    ASSERT_EQ(::chown(gif.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(gif.c_str(), 02664), 0);
    ASSERT_EQ(::link(gif.c_str(), folder.file("other.gif").c_str()), 0);
    const program_result r =
        run_program({.arguments = {folder.file("anim.raw"), "a", "1"},
                     .environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif}});
    EXPECT_EQ(r.status(), 0) << r.summary();
    struct stat st {};
    ASSERT_EQ(::stat(gif.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 02664u);
    EXPECT_EQ(read_file(gif).substr(0, 6), "GIF89a");
    EXPECT_EQ(read_file(folder.file("other.gif")), "old");
}

// An image given as the picture gets a plovent-pack command to paste: a
// name that would run something in a shell reaches the command as itself.
TEST(HostileInput, TheImageHintRunsNothingWhenPasted)
{
    temp_folder folder;
    const std::string picture = folder.file("x$(id>pasted)`id>pasted` it's.png");
    write_file(picture, "\x89PNG\r\n\x1A\n" + make_picture());
    const program_result r = run_program(
        {.arguments = {picture, "a", "1"}, .environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual"}});
    EXPECT_EQ(r.status(), 0) << r.summary();
    const std::string lead = "to make a picture file of it: plovent-pack ";
    const std::size_t at = r.error.find(lead);
    ASSERT_NE(at, std::string::npos) << r.error;
    const std::string line = r.error.substr(at + lead.size(), r.error.find('\n', at) - at - lead.size());
    // The pasted line's arguments, as the shell splits them.
    const program_result shell =
        run_program({.binary = "/bin/sh", .arguments = {"-c", "cd " + folder.path() + " && printf '%s|' " + line}});
    EXPECT_EQ(shell.output, picture + "|-o|picture.pic|");
    EXPECT_FALSE(std::filesystem::exists(folder.file("pasted")));
}

bool whole_gif(const std::string& path)
{
    std::string gif = read_file(path);
    return gif.size() > 6 && gif.compare(0, 6, "GIF89a") == 0 && gif.back() == ';';
}

// Closed standard streams never lend their numbers to a file of ours:
// the text meant for them would land in it.
TEST(HostileInput, ClosedStandardStreamsNeverTakeAFile)
{
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    // An image given as the picture: its hint goes to standard error.
    std::string image = make_picture();
    image.replace(0, 8, "\x89PNG\r\n\x1A\n");
    write_file(folder.file("image.png"), image);
    struct {
        const char* what;
        std::string picture;
        std::vector<int> closed;
    } cases[] = {
        {"captions with standard output closed", "anim.raw", {1}},
        {"the image hint with standard error closed", "image.png", {2}},
        {"all three closed", "image.png", {0, 1, 2}},
    };
    for (const auto& c : cases) {
        std::string gif = folder.file("closed.gif");
        program_result r =
            run_program({.arguments = {folder.file(c.picture), "a", "1", "Hi"},
                         .environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif},
                         .closed_streams = c.closed});
        EXPECT_EQ(r.status(), 0) << c.what << ": " << r.summary();
        EXPECT_TRUE(whole_gif(gif)) << c.what << ": " << read_file(gif).substr(0, 40);
        ::unlink(gif.c_str());
    }

    std::string picture = folder.file("demo.pic");
    program_result r =
        run_program({.binary = pack_binary(), .arguments = {"--demo", picture}, .closed_streams = {0, 1, 2}});
    EXPECT_EQ(r.status(), 0) << r.summary();
    EXPECT_EQ(read_file(picture).size(), picture_bytes);
}

// Signals nobody expects, sent to a run shown in a terminal and recorded:
// each gives the terminal back and leaves no temporary file, then the
// process dies of it.
TEST(HostileInput, EverySignalThatEndsTheProcessGivesEverythingBack)
{
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    const std::string gif = folder.file("run.gif");
    for (int sig : {SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPWR, SIGIO, SIGTRAP, SIGSYS, SIGRTMIN}) {
        program_result r =
            run_program({.arguments = {folder.file("anim.raw"), "a", "5"},
                         .environment = {"TERM=xterm-256color", "PLOVENT_TERMINAL=symbols", "PLOVENT_RECORD=" + gif},
                         .connect = connection::terminal,
                         .steps = {signal_when_shown(sig, std::chrono::milliseconds(100))}});
        EXPECT_EQ(r.signal, sig) << strsignal(sig) << ": " << r.summary();
        EXPECT_TRUE(same_settings(r.before, r.after)) << strsignal(sig);
        EXPECT_GT(r.output.rfind("\x1b[?1049l"), r.output.rfind("\x1b[?1049h")) << strsignal(sig);
        std::vector<std::string> names = folder.names();
        EXPECT_TRUE(names == std::vector<std::string>{"anim.raw"} ||
                    (names == std::vector<std::string>{"anim.raw", "run.gif"} && whole_gif(gif)))
            << strsignal(sig) << ": " << testing::PrintToString(names);
        ::unlink(gif.c_str());
    }
}

// A file size limit (ulimit -f) is a write that fails: the recording or
// the picture is reported as not written, and nothing is left of it.
TEST(HostileInput, AFileSizeLimitIsAFailedWrite)
{
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    program_result r = run_program(
        {.arguments = {folder.file("anim.raw"), "a", "20"},
         .environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + folder.file("big.gif")},
         .file_size_limit = 100 * 1024});
    EXPECT_EQ(r.status(), 3) << r.summary();
    EXPECT_NE(r.error.find("File too large"), std::string::npos) << r.summary();

    r = run_program(
        {.binary = pack_binary(), .arguments = {"--demo", folder.file("out.pic")}, .file_size_limit = 100 * 1024});
    EXPECT_EQ(r.status(), 1) << r.summary();
    EXPECT_NE(r.error.find("out.pic: cannot write: File too large"), std::string::npos) << r.summary();
    EXPECT_EQ(folder.names(), std::vector<std::string>{"anim.raw"});
}

// Stops the X server once plovent's window is there (at once without
// xdotool), so that a loaded machine still has screens recorded by then.
void stop_once_shown(virtual_x_server& x)
{
    const std::string wait =
        "DISPLAY=" + x.display() + " timeout 10 xdotool search --sync --onlyvisible --name '^plovent$' >/dev/null 2>&1";
    if (std::system("command -v xdotool >/dev/null 2>&1") == 0 && std::system(wait.c_str()) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    x.stop();
}

// The X server going away in the middle of a window run, with and without
// a terminal: one message of ours, status 3, the recording finished and
// nothing half-made left, and no hang.
TEST(HostileInput, AVanishedDisplayEndsTheRunWithItsRecordingFinished)
{
    if (!PLOVENT_WINDOW_BUILT) GTEST_SKIP() << "built without SDL2";
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb missing";
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    const std::string gif = folder.file("w.gif");
    for (connection connect : {connection::pipes, connection::terminal}) {
        const char* how = connect == connection::pipes ? "with pipes" : "in a terminal";
        virtual_x_server x(640, 480);
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        program_result r = run_program(
            {.arguments = {folder.file("anim.raw")},
             .environment = {"DISPLAY=" + x.display(), "PLOVENT_DISPLAY=window", "TERM=xterm-256color",
                             "PLOVENT_RECORD=" + gif},
             .connect = connect,
             .steps = {{.at = std::chrono::milliseconds(1500), .action = [&](pid_t, int) { stop_once_shown(x); }}},
             .time_limit = std::chrono::milliseconds(10000)});
        EXPECT_FALSE(r.timed_out) << how;
        EXPECT_EQ(r.status(), 3) << how << ": " << r.summary();
        const std::string said = connect == connection::pipes ? r.error : r.output;
        EXPECT_NE(said.find("plovent: the window's display went away"), std::string::npos) << how << ": " << said;
        EXPECT_EQ(said.find("X connection"), std::string::npos) << how << ": Xlib's own line: " << said;
        EXPECT_TRUE(whole_gif(gif)) << how;
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"anim.raw", "w.gif"})) << how;
        if (connect == connection::terminal) EXPECT_TRUE(same_settings(r.before, r.after));
        ::unlink(gif.c_str());
    }
}

// The Wayland compositor going away in the middle of a window run: SDL
// says only that the program should quit, as for a closed window, but it
// is the display that ended, so the run ends as for a vanished X server.
TEST(HostileInput, AVanishedWaylandCompositorEndsTheRunWithItsRecordingFinished)
{
    if (!PLOVENT_WINDOW_BUILT) GTEST_SKIP() << "built without SDL2";
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v weston >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or weston missing";
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    const std::string gif = folder.file("w.gif");
    virtual_x_server x(800, 600);
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    plovent_test::wayland_compositor wayland(x.display(), 800, 600);
    ASSERT_TRUE(wayland.running()) << "weston did not start";
    program_result r = run_program(
        {.arguments = {folder.file("anim.raw")},
         .environment = {wayland.runtime_dir_setting(), wayland.display_setting(), plovent_test::wayland_leaks_unchecked, "PLOVENT_DISPLAY=window",
                         "PLOVENT_RECORD=" + gif},
         .steps = {{.at = std::chrono::milliseconds(2000), .action = [&](pid_t, int) { wayland.stop(); }}},
         .time_limit = std::chrono::milliseconds(10000)});
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status(), 3) << r.summary();
    EXPECT_NE(r.error.find("plovent: the window's display went away (its Wayland compositor"), std::string::npos)
        << r.error;
    EXPECT_TRUE(whole_gif(gif));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"anim.raw", "w.gif"}));
}

// No windowing system answers (a Wayland display named, no compositor, no
// XDG_RUNTIME_DIR): plovent's one line, and none of the libraries' own.
TEST(HostileInput, AWindowWithNothingToOpenItOnIsOneLine)
{
    if (!PLOVENT_WINDOW_BUILT) GTEST_SKIP() << "built without SDL2";
    temp_folder folder;
    write_picture(folder.file("anim.raw"));
    program_result r =
        run_program({.arguments = {folder.file("anim.raw")},
                     .environment = {"PLOVENT_DISPLAY=window", "WAYLAND_DISPLAY=wayland-none", "XDG_RUNTIME_DIR"}});
    EXPECT_EQ(r.status(), 3) << r.summary();
    EXPECT_EQ(r.error, "plovent: the window display is not available: no windowing system answered\n");
}

}  // namespace
