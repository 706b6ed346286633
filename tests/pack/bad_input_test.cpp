// Every bad input or unwritable output gives one line on standard error, a
// non-zero status, and leaves no output file (not even a partial one) behind.
#include "pack_test_support.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pack_test;

namespace {

// One row of the table below. The function is a plain pointer, so the lambdas in the table can
// capture nothing and get their folder as a parameter; files are made only when the test calls it.
struct bad_case {
    const char* name;
    // Makes the inputs in dir and returns the arguments.
    std::vector<std::string> (*arguments)(const temp_folder& dir);
    // In this table 2 stands for arguments or inputs that cannot be used, and 1 for an output that
    // cannot be written.
    int status;
    const char* message;  // a part of the line on standard error
};

// Names one and the same small image count times, then adds rest. The file is written even for
// counts the program refuses, so that the count alone is at fault.
std::vector<std::string> images_then(const temp_folder& dir, int count, std::vector<std::string> rest)
{
    // The highest value is 15 * 16 + 14 = 254, so each pixel has its own grey and none overflows
    // the byte.
    write_grey_png(dir.file("in.png"), 16, 15, [](int x, int y) { return std::uint8_t(x * 16 + y); });
    std::vector<std::string> args(std::size_t(count), dir.file("in.png"));
    args.insert(args.end(), rest.begin(), rest.end());
    return args;
}

// Puts odd_one in sixth place, with five good images before it and six after, so the failure comes
// in the middle of the list. The caller makes the odd file, or leaves it missing on purpose.
std::vector<std::string> twelve_with(const temp_folder& dir, const std::string& odd_one)
{
    std::vector<std::string> args = images_then(dir, 12, {"-o", dir.file("out.pic")});
    args[5] = odd_one;
    return args;
}

// Every name under dir, with a regular file's contents and a link's target.
std::map<std::string, std::string> everything_in(const temp_folder& dir)
{
    // A map sorts by name, so two snapshots compare equal whatever order the directory is listed
    // in.
    std::map<std::string, std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        const std::string name = std::filesystem::relative(entry.path(), dir.path());
        // The link test has to come first: is_regular_file follows a link, and would take a link
        // to a file for the file itself.
        if (entry.is_symlink()) found[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
        else if (entry.is_regular_file()) {
            const bytes data = read_file(entry.path());
            found[name] = std::string(data.begin(), data.end());
        } else found[name] = "";
    }
    return found;
}

const bad_case cases[] = {
    {"missing image", [](const temp_folder& d) { return twelve_with(d, d.file("missing.png")); }, 2,
     "missing.png: cannot open: No such file or directory"},
    {"directory as image",
     [](const temp_folder& d) {
         // On Linux a directory can be opened for reading and fails only at the read, hence
         // "cannot read" here and "cannot open" for the missing image.
         std::filesystem::create_directory(d.file("folder.png"));
         return twelve_with(d, d.file("folder.png"));
     },
     2, "folder.png: cannot read: Is a directory"},
    {"text file as image",
     [](const temp_folder& d) {
         // The name ends in .png, so the refusal has to come from the contents.
         write_file(d.file("notes.png"), {'h', 'e', 'l', 'l', 'o', '\n'});
         return twelve_with(d, d.file("notes.png"));
     },
     2, "notes.png: not a PNG, GIF, JPEG or WebP image"},
    {"truncated PNG",
     [](const temp_folder& d) {
         write_grey_png(d.file("whole.png"), 64, 60, [](int x, int y) { return std::uint8_t(x ^ y); });
         bytes png = read_file(d.file("whole.png"));
         // Half the file still begins with the PNG signature, so it is recognised as a PNG and
         // fails only in decoding, unlike the text file above.
         png.resize(png.size() / 2);
         write_file(d.file("cut.png"), png);
         return twelve_with(d, d.file("cut.png"));
     },
     2, "cut.png: cannot decode PNG image"},
    {"eleven images",
     [](const temp_folder& d) {
         return images_then(d, 11, {"-o", d.file("out.pic")});
     },
     2, "got 11 images"},
    {"thirteen images",
     [](const temp_folder& d) {
         return images_then(d, 13, {"-o", d.file("out.pic")});
     },
     2, "got 13 images"},
    {"one still image",
     [](const temp_folder& d) {
         return images_then(d, 1, {"-o", d.file("out.pic")});
     },
     2, "got one still image"},
    {"no output named", [](const temp_folder& d) { return images_then(d, 12, {}); }, 2, "no output file given"},
    {"unknown dither",
     [](const temp_folder& d) {
         return images_then(d, 12, {"-o", d.file("out.pic"), "--dither", "x"});
     },
     2, "unknown dither method 'x'"},
    {"output in a missing directory",
     [](const temp_folder& d) {
         return images_then(d, 12, {"-o", d.file("nowhere/out.pic")});
     },
     1, "nowhere/out.pic: cannot write: No such file or directory"},
    {"output is a directory",
     [](const temp_folder& d) {
         std::filesystem::create_directory(d.file("out.pic"));
         return images_then(d, 12, {"-o", d.file("out.pic")});
     },
     1, "out.pic: cannot write: it is a folder"},
    {"output is the animated GIF read",
     [](const temp_folder& d) {
         write_animated_gif(d.file("anim.gif"), 12, 16, 15,
                            [](int k, int x, int y) { return std::uint8_t(k + x + y); });
         // Twelve frames would make a valid picture, so the only thing wrong is that input and
         // output are one file.
         return std::vector<std::string>{d.file("anim.gif"), "-o", d.file("anim.gif")};
     },
     2, "anim.gif: the output would replace the input "},
    {"output is a symbolic link to one of twelve images",
     [](const temp_folder& d) {
         ::symlink("in.png", d.file("link.pic").c_str());
         // The two paths differ as text; only following the link shows that the output is an
         // input.
         return images_then(d, 12, {"-o", d.file("link.pic")});
     },
     2, "link.pic: the output would replace the input "},
    {"unpack where a frame is a hard link to the picture",
     [](const temp_folder& d) {
         // 184320 bytes is the smallest picture file accepted, twelve frames of 128 x 120, so the
         // unpacking has no other reason to fail.
         write_file(d.file("anim.pic"), bytes(184320, 1));
         std::filesystem::create_directory(d.file("frames"));
         ::link(d.file("anim.pic").c_str(), d.file("frames/frame07.png").c_str());
         return std::vector<std::string>{"--unpack", d.file("anim.pic"), d.file("frames")};
     },
     2, "frame07.png: the output would replace the input "},
    {"output to a full device",
     [](const temp_folder& d) {
         // Linux answers each write to /dev/full with "no space left", so this fails in the
         // writing and not in the opening.
         return images_then(d, 12, {"-o", "/dev/full"});
     },
     1, "/dev/full: cannot write: No space left on device"},
    {"demo into a missing directory",
     [](const temp_folder& d) {
         return std::vector<std::string>{"--demo", d.file("no/out.pic")};
     },
     1, "cannot write: No such file or directory"},
    {"unpack where a planted frame03.png links to another file",
     [](const temp_folder& d) {
         write_file(d.file("anim.pic"), bytes(184320, 1));
         // Following the link would overwrite this text, which the comparison of the folder before
         // and after would show. The file is not an input, so the status is 1, not the 2 of the
         // hard link case.
         write_file(d.file("victim.txt"), {'k', 'e', 'e', 'p'});
         std::filesystem::create_directory(d.file("frames"));
         ::symlink(d.file("victim.txt").c_str(), d.file("frames/frame03.png").c_str());
         return std::vector<std::string>{"--unpack", d.file("anim.pic"), d.file("frames")};
     },
     1, "frame03.png: cannot write: it is a symbolic link, which is not followed inside a folder"},
    {"unpack of a short file",
     [](const temp_folder& d) {
         // One byte less than the minimum, to hold the limit exactly.
         write_file(d.file("short.pic"), bytes(184319, 1));
         return std::vector<std::string>{"--unpack", d.file("short.pic"), d.file("out.pic")};
     },
     2, "short.pic: 184319 bytes, a picture file has at least 184320"},
    {"unpack of a missing file",
     [](const temp_folder& d) {
         return std::vector<std::string>{"--unpack", d.file("gone.pic"), d.file("out.pic")};
     },
     2, "gone.pic: cannot open: No such file or directory"},
};

TEST(BadInput, EachIsReportedAndLeavesNoOutput)
{
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.name);
        temp_folder dir;
        const std::vector<std::string> args = c.arguments(dir);
        // Taken after the inputs are made and before the program runs; earlier, the inputs
        // themselves would count as changes.
        const auto before = everything_in(dir);
        const run_result r = run_pack(args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // With a start position of 0, rfind can match only at the very beginning, so this asks
        // whether the line starts with the prefix.
        EXPECT_EQ(r.err.rfind("plovent-pack: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
        // Nothing new and nothing changed: no output, no temporary file, no
        // PNG directory, no frame, and every file there before as it was.
        EXPECT_EQ(everything_in(dir), before);
    }
}

// A disk that fills after a few frames: either all twelve frames are
// written or none, in a folder that was there and in one made for them.
TEST(BadInput, UnpackingOntoAFullDiskLeavesNoFrame)
{
    temp_folder dir;
    const std::string disk = dir.file("disk");
    std::filesystem::create_directory(disk);
    // The 64 KiB limit is what makes the disk fill up part of the way through the twelve frames.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "mounting a small disk needs root";
    bytes noise(184320);
    std::uint32_t state = 1;
    // The product wraps modulo 2^32 and the shift keeps the top six bits, so the values run from 0
    // to 63; the first is 1103527590 >> 26 = 16. Noise hardly compresses: at six bits a pixel a
    // frame needs about 11520 bytes, so roughly five fit on the disk and twelve cannot.
    for (std::uint8_t& b : noise) b = std::uint8_t((state = state * 1103515245 + 12345) >> 26);
    write_file(dir.file("noise.pic"), noise);
    // The first folder exists already and the second has to be made by the program. The second run
    // also relies on the first having left the disk empty.
    for (const std::string& folder : {disk, disk + "/frames"}) {
        SCOPED_TRACE(folder);
        const run_result r = run_pack({"--unpack", dir.file("noise.pic"), folder});
        // The checks in this loop are EXPECTs because an ASSERT would return at once and skip the
        // unmounting below.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
        // Looks at the disk itself in both rounds, so a frames folder left behind fails the test
        // even when it is empty.
        EXPECT_TRUE(std::filesystem::is_empty(disk));
    }
    ::umount2(disk.c_str(), MNT_DETACH);
}

// Memory that runs out is neither a bad input nor a failed write: it has
// a status of its own, and leaves nothing.
TEST(BadInput, RunningOutOfMemoryHasItsOwnStatus)
{
    temp_folder dir;
    // The limit is in KiB, about 154 MB of address space for the whole process. exec puts the
    // program in the shell's place, so the status is the program's own. The shell splits the
    // arguments at spaces, so paths must not contain any.
    const auto under_a_limit = [&](const std::string& arguments) {
        return plovent_test::run_program(
            {.binary = "/bin/sh",
             .arguments = {"-c", "ulimit -v 150000 && exec " + plovent_test::pack_binary() + " " + arguments}});
    };
    // A trial run under the same limit: if even this fails, the program cannot start in that space
    // and the real run would prove nothing.
    if (under_a_limit("--version").status() != 0) GTEST_SKIP() << "a sanitizer build needs more address space";
    // One 6000 x 6000 image within the size limits takes 144 MB decoded.
    write_grey_png(dir.file("wide.png"), 6000, 6000, [](int, int) { return std::uint8_t(128); });
    std::string arguments;
    for (int k = 0; k < 12; ++k) arguments += dir.file("wide.png") + " ";
    const plovent_test::program_result r = under_a_limit(arguments + "-o " + dir.file("out.pic"));
    EXPECT_EQ(r.status(), 3) << r.summary();
    EXPECT_EQ(r.error, "plovent-pack: out of memory\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"wide.png"});
}

// A folder that may not be written in: the refusal names the folder, not
// the file, which may well be writable itself.
TEST(BadInput, AnUnwritableFolderIsNamedAsTheReason)
{
    // Root is not held back by permission bits, so the program has to run as another user, and
    // only root can switch to one.
    if (::geteuid() != 0) GTEST_SKIP() << "the run as another user needs root";
    temp_folder dir;
    ::chmod(dir.path().c_str(), 0755);
    write_file(dir.file("anim.pic"), bytes(184320, 1));
    const std::string locked = dir.file("locked");
    std::filesystem::create_directory(locked);
    // This file is made writable for everybody and its folder for nobody, so only the folder can
    // be the cause of the refusal.
    write_file(locked + "/open.pic", {'o', 'l', 'd'});
    ::chmod((locked + "/open.pic").c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--demo", locked + "/open.pic"},
         locked + "/open.pic: cannot write: Permission denied: the folder " + locked +
             " does not let a file be made in it"},
        {{"--unpack", dir.file("anim.pic"), locked + "/frames"},
         locked + "/frames: cannot make directory: Permission denied: the folder " + locked +
             " does not let a folder be made in it"},
    };
    for (const auto& c : cases) {
        // Clearing the supplementary groups keeps root's group rights from passing to the other
        // user.
        std::vector<std::string> as_nobody = {"--reuid=65534", "--regid=65534", "--clear-groups",
                                              plovent_test::pack_binary()};
        as_nobody.insert(as_nobody.end(), c.arguments.begin(), c.arguments.end());
        const plovent_test::program_result r =
            plovent_test::run_program({.binary = "/usr/bin/setpriv", .arguments = as_nobody});
        EXPECT_EQ(r.status(), 1) << r.summary();
        EXPECT_EQ(r.error, "plovent-pack: " + c.message + "\n");
    }
    EXPECT_EQ(read_file(locked + "/open.pic"), (bytes{'o', 'l', 'd'}));
    // Counts the entries: only open.pic may be there, with no temporary file and no frames folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(locked), {}), 1);
    ::chmod(locked.c_str(), 0755);
}

TEST(BadInput, LeavesAnExistingOutputAsItWas)
{
    temp_folder dir;
    write_file(dir.file("out.pic"), {'o', 'l', 'd'});
    std::vector<std::string> args = images_then(dir, 12, {"-o", dir.file("out.pic")});
    // The last image is the missing one, so eleven good ones come before it. An output opened or
    // emptied before all the inputs had been read would lose its old contents here.
    args[11] = dir.file("missing.png");
    const run_result r = run_pack(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(read_file(dir.file("out.pic")), (bytes{'o', 'l', 'd'}));
}

TEST(BadInput, AWrittenFileReplacesTheOldOneWithAnOrdinaryMode)
{
    temp_folder dir;
    write_file(dir.file("out.pic"), {'o', 'l', 'd'});
    // The program inherits this mask, so the mode expected below does not depend on who runs the
    // tests. The old mask is put back before the first ASSERT, which could return early.
    const mode_t old_mask = ::umask(022);
    const run_result r = run_pack(images_then(dir, 12, {"-o", dir.file("out.pic")}));
    ::umask(old_mask);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("out.pic")).size(), 184320u);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"in.png", "out.pic"}));
    // Readable by others, as a file made with the usual umask is (never the
    // private mode of a temporary file).
    const auto perms = std::filesystem::status(dir.file("out.pic")).permissions();
    EXPECT_NE(perms & std::filesystem::perms::others_read, std::filesystem::perms::none);
}

TEST(BadInput, ADeviceAsOutputIsWrittenIntoNeverReplaced)
{
    temp_folder dir;
    // Only the file type and the device number are compared. A program that renamed a finished
    // file over its output would turn /dev/null into a regular file if it had the rights to do so.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat("/dev/null", &before), 0);
    const run_result r = run_pack(images_then(dir, 12, {"-o", "/dev/null"}));
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(::stat("/dev/null", &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"in.png"});
}

// A name holding control bytes is shown on the terminal, never acted on:
// no title is set, and no CR or BS writes over the message.
TEST(BadInput, ControlBytesInANameReachTheTerminalOnlyAsVisibleCharacters)
{
    temp_folder dir;
    // The literal is split after \x07 because a hex escape takes in every hex digit that follows,
    // and the b of "back" is one. No such file is made, so the program has to print the name in
    // its error message.
    const std::string name = dir.file(
        "title\x1b]0;pwned\x07"
        "back\b\bover\rbell\x07"
        ".png");
    // Runs on a terminal, since that is where control bytes would take effect.
    const plovent_test::program_result r = plovent_test::run_program({.binary = plovent_test::pack_binary(),
                                                                      .arguments = {name, "-o", dir.file("out.pic")},
                                                                      .connect = plovent_test::connection::terminal});
    EXPECT_EQ(r.status(), 2) << r.summary();
    EXPECT_NE(r.output.find("cannot open"), std::string::npos) << r.output;
    for (const char raw : {'\x1b', '\x07', '\b'}) EXPECT_EQ(r.output.find(raw), std::string::npos) << int(raw);
    // The terminal's own line end is CR LF; no other CR may pass.
    for (std::size_t at = r.output.find('\r'); at != std::string::npos; at = r.output.find('\r', at + 1))
        EXPECT_EQ(r.output.substr(at, 2), "\r\n") << "a CR from the name at " << at;
    // Dropping the name altogether would pass the checks above, so its printable part must still
    // be there.
    EXPECT_NE(r.output.find("]0;pwned"), std::string::npos) << "the name is still shown";
}

}  // namespace
