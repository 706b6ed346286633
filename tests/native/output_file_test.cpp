#include <gtest/gtest.h>

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "native/output_file.h"
#include "temp_folder.h"

namespace {

using plovent_test::temp_folder;

std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t mode_of(const std::string& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode;
}

TEST(OutputFile, TakesTheNameOnlyWhenCommitted)
{
    temp_folder dir;
    std::string reason;
    auto out = native::output_file::open(dir.file("new.bin"), reason);
    ASSERT_TRUE(out) << reason;
    EXPECT_FALSE(out->direct());
    EXPECT_TRUE(out->write("hello "));
    EXPECT_TRUE(out->write("world"));
    std::vector<std::string> during = dir.names();
    ASSERT_EQ(during.size(), 1u);
    EXPECT_EQ(during.begin()->rfind(".new.bin.", 0), 0u) << *during.begin();
    ASSERT_TRUE(out->commit(reason)) << reason;
    EXPECT_EQ(dir.names(), std::vector<std::string>{"new.bin"});
    EXPECT_EQ(contents(dir.file("new.bin")), "hello world");

    // Abandoned: the name keeps what it had, and the temporary goes.
    out = native::output_file::open(dir.file("new.bin"), reason);
    ASSERT_TRUE(out);
    out->write("half");
    out.reset();
    EXPECT_EQ(dir.names(), std::vector<std::string>{"new.bin"});
    EXPECT_EQ(contents(dir.file("new.bin")), "hello world");
}

TEST(OutputFile, ANewFileGetsTheUmaskAndAnExistingOneKeepsItsMode)
{
    temp_folder dir;
    mode_t old_mask = ::umask(027);
    std::string reason;
    ASSERT_TRUE(native::write_whole_file(dir.file("fresh"), "x", reason)) << reason;
    EXPECT_EQ(mode_of(dir.file("fresh")) & 0777, 0640u);
    ::umask(old_mask);

    ::chmod((dir.file("fresh")).c_str(), 0600);
    ASSERT_TRUE(native::write_whole_file(dir.file("fresh"), "y", reason)) << reason;
    EXPECT_EQ(mode_of(dir.file("fresh")) & 0777, 0600u);
    EXPECT_EQ(contents(dir.file("fresh")), "y");
}

TEST(OutputFile, ALinkIsFollowedToTheFileItNamesAndStaysALink)
{
    temp_folder dir;
    std::string reason;
    ASSERT_TRUE(native::write_whole_file(dir.file("real"), "old", reason));
    ASSERT_EQ(::symlink("real", (dir.file("link")).c_str()), 0);
    ASSERT_TRUE(native::write_whole_file(dir.file("link"), "new", reason)) << reason;
    EXPECT_TRUE(S_ISLNK(mode_of(dir.file("link"))));
    EXPECT_EQ(contents(dir.file("real")), "new");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"link", "real"}));
}

// As root the replaced file's owner and group come back, and with them its
// setgid bit; the mode is kept whatever the umask.
TEST(OutputFile, AReplacedFileKeepsItsOwnerGroupAndMode)
{
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another owner needs root";
    temp_folder dir;
    const std::string path = dir.file("theirs.gif");
    std::string reason;
    ASSERT_TRUE(native::write_whole_file(path, "old", reason)) << reason;
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 02640), 0);
    const mode_t old_mask = ::umask(077);
    ASSERT_TRUE(native::write_whole_file(path, "new", reason)) << reason;
    ::umask(old_mask);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 02640u);
    EXPECT_EQ(contents(path), "new");
}

// The name gets a new file: another hard link of the old one keeps what it
// held, and the longest name a folder allows still gets its temporary.
TEST(OutputFile, ReplacesTheNameNotWhatItsOtherLinksHold)
{
    temp_folder dir;
    const std::string longest = dir.file(std::string(NAME_MAX, 'n'));
    std::string reason;
    ASSERT_TRUE(native::write_whole_file(longest, "old", reason)) << reason;
    ASSERT_EQ(::link(longest.c_str(), dir.file("other").c_str()), 0);
    ASSERT_TRUE(native::write_whole_file(longest, "new", reason)) << reason;
    EXPECT_EQ(contents(longest), "new");
    EXPECT_EQ(contents(dir.file("other")), "old");
    EXPECT_EQ(dir.names().size(), 2u);
}

// Inside a folder the program was given, what another user may have put at
// a name is never followed, opened or replaced.
TEST(OutputFile, ANameInAGivenFolderIsNeverFollowed)
{
    temp_folder dir, elsewhere;
    const std::string victim = elsewhere.file("victim.txt");
    std::string reason;
    ASSERT_TRUE(native::write_whole_file(victim, "precious", reason));
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("frame03.png").c_str()), 0);
    ASSERT_EQ(::mkfifo(dir.file("frame04.png").c_str(), 0600), 0);
    ::mkdir(dir.file("frame05.png").c_str(), 0755);
    const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"frame03.png", "it is a symbolic link, which is not followed inside a folder"},
        {"frame04.png", "it is not a regular file"},
        {"frame05.png", "it is a folder"},
        {"../escape.png", "it names no file"},
    };
    const std::vector<std::string> before = dir.names();
    for (const auto& c : cases) {
        EXPECT_FALSE(native::output_file::open_in(folder, dir.path(), c.name, reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    auto fresh = native::output_file::open_in(folder, dir.path(), "frame06.png", reason);
    ASSERT_TRUE(fresh) << reason;
    fresh->write("png");
    EXPECT_TRUE(fresh->commit(reason)) << reason;
    ::close(folder);
    EXPECT_EQ(contents(victim), "precious");
    EXPECT_EQ(dir.names().size(), before.size() + 1);
}

// A writable file in a folder that is not: the file is replaced through a
// new one beside it, so the reason must name the folder.
TEST(OutputFile, AnUnwritableFolderIsNamedAsTheReason)
{
    temp_folder dir;
    ::chmod(dir.path().c_str(), 0755);
    ::mkdir(dir.file("locked").c_str(), 0777);
    const std::string path = dir.file("locked/open.gif");
    std::string reason;
    ASSERT_TRUE(native::write_whole_file(path, "old", reason));
    ::chmod(path.c_str(), 0666);
    ::chmod(dir.file("locked").c_str(), 0555);
    // Root writes anywhere: the attempt is made as nobody.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        const bool written = native::write_whole_file(path, "new", reason);
        ::_exit(!written && reason == "Permission denied: the folder " + dir.file("locked") +
                                          " does not let a file be made in it"
                    ? 0
                    : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(contents(path), "old");
    ::chmod(dir.file("locked").c_str(), 0755);
}

// Names that are refused, each leaving the folder as it was.
TEST(OutputFile, RefusesWhatItMustNotReplace)
{
    temp_folder dir;
    ::mkdir((dir.file("folder")).c_str(), 0755);
    ::symlink("missing", (dir.file("dangling")).c_str());
    struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {"", "the file name is empty"},
        {dir.file("folder"), "it is a folder"},
        {dir.file("folder/"), "it is a folder"},
        {dir.file("dangling"), "it is a symbolic link to nothing"},
        {dir.file("no/such/folder/x"), "No such file or directory"},
        {dir.file("gone/"), "it names no file"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(native::output_file::open(c.path, reason)) << c.path;
        EXPECT_EQ(reason, c.reason) << c.path;
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"dangling", "folder"}));
}

// A device or FIFO is written into and stays what it is.
TEST(OutputFile, DevicesAndFifosAreWrittenIntoAndNeverReplaced)
{
    temp_folder dir;
    std::string reason;
    ASSERT_TRUE(native::write_whole_file("/dev/null", "nothing", reason)) << reason;
    EXPECT_TRUE(S_ISCHR(mode_of("/dev/null")));

    // /dev/full takes no byte: the failure is reported, the node stays.
    EXPECT_FALSE(native::write_whole_file("/dev/full", std::string(100000, 'x'), reason));
    EXPECT_EQ(reason, "No space left on device");
    EXPECT_TRUE(S_ISCHR(mode_of("/dev/full")));

    std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string read_back;
    std::thread reader([&] { read_back = contents(fifo); });
    EXPECT_TRUE(native::write_whole_file(fifo, "through the pipe", reason)) << reason;
    reader.join();
    EXPECT_EQ(read_back, "through the pipe");
    EXPECT_TRUE(S_ISFIFO(mode_of(fifo)));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"fifo"});
}

// As root, a character device of our own making: it must stay a device.
TEST(OutputFile, ADeviceNodeMadeHereStaysADevice)
{
    if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
    temp_folder dir;
    std::string node = dir.file("null");
    ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0) << std::strerror(errno);
    std::string reason;
    EXPECT_TRUE(native::write_whole_file(node, "x", reason)) << reason;
    EXPECT_TRUE(S_ISCHR(mode_of(node)));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"null"});
}

// A fatal signal while the file is being written takes the temporary with
// it, and the process still dies of the signal.
TEST(OutputFile, AFatalSignalRemovesTheTemporary)
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
        temp_folder dir;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(sig, SIG_DFL);
            std::string reason;
            auto out = native::output_file::open(dir.file("cut.gif"), reason);
            out->write("GIF89a");
            ::raise(sig);
            ::_exit(99);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << sig;
        EXPECT_EQ(WTERMSIG(status), sig);
        EXPECT_TRUE(dir.names().empty()) << sig << ": " << *dir.names().begin();
    }
}

}  // namespace
