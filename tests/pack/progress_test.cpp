// On a terminal, work that takes more than about half a second shows which
// frame it is at, on one line of standard error that is erased when the
// work ends or a message follows; a pipe gets none of it. The slow input is
// a FIFO that is given its image only after a while.
#include "pack_test_support.h"
#include "program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace pack_test;

namespace {

// Twelve images, the third of them a FIFO whose bytes come `late`, after
// the tool has opened it.
struct slow_images {
    temp_folder dir;
    std::vector<std::string> paths;
    std::thread writer;

    slow_images(const bytes& third, std::chrono::milliseconds late)
    {
        write_grey_png(dir.file("quick.png"), 16, 15, [](int, int) { return 100; });
        EXPECT_EQ(::mkfifo(dir.file("slow.png").c_str(), 0600), 0);
        paths.assign(12, dir.file("quick.png"));
        paths[2] = dir.file("slow.png");
        writer = std::thread([this, third, late] {
            const int fd = ::open(dir.file("slow.png").c_str(), O_WRONLY);
            if (fd < 0) return;
            std::this_thread::sleep_for(late);
            EXPECT_EQ(::write(fd, third.data(), third.size()), ssize_t(third.size()));
            ::close(fd);
        });
    }
    ~slow_images() { writer.join(); }

    plovent_test::program_result pack(plovent_test::connection connect)
    {
        std::vector<std::string> args = paths;
        args.insert(args.end(), {"-o", dir.file("out.pic")});
        return plovent_test::run_program(
            {.binary = plovent_test::pack_binary(), .arguments = args, .connect = connect});
    }
};

bytes quick_png()
{
    temp_folder dir;
    write_grey_png(dir.file("third.png"), 16, 15, [](int, int) { return 100; });
    return read_file(dir.file("third.png"));
}

const std::string line = "plovent-pack: frame 3 of 12";
const std::string erased = "\r" + std::string(line.size(), ' ') + "\r";

TEST(Progress, ATerminalSeesTheFrameOnceHalfASecondHasGone)
{
    slow_images images(quick_png(), std::chrono::milliseconds(900));
    const plovent_test::program_result r = images.pack(plovent_test::connection::terminal);
    EXPECT_EQ(r.status(), 0) << r.summary();
    EXPECT_NE(r.output.find("\r" + line), std::string::npos) << r.output;
    // Erased at the end, with nothing left after it.
    ASSERT_GE(r.output.size(), erased.size());
    EXPECT_EQ(r.output.substr(r.output.size() - erased.size()), erased) << r.output;
    EXPECT_EQ(read_file(images.dir.file("out.pic")).size(), 184320u);
}

TEST(Progress, AMessageAfterItStartsOnAClearedLine)
{
    slow_images images(bytes(100, 'x'), std::chrono::milliseconds(900));
    const plovent_test::program_result r = images.pack(plovent_test::connection::terminal);
    EXPECT_EQ(r.status(), 2) << r.summary();
    EXPECT_NE(r.output.find(line + erased + "plovent-pack: " + images.dir.file("slow.png") + ": not a PNG"),
              std::string::npos)
        << r.output;
}

TEST(Progress, NothingShowsOnAPipeOrForQuickWork)
{
    {
        slow_images images(quick_png(), std::chrono::milliseconds(900));
        const plovent_test::program_result r = images.pack(plovent_test::connection::pipes);
        EXPECT_EQ(r.status(), 0) << r.summary();
        EXPECT_EQ(r.error, "");
    }
    {
        slow_images images(quick_png(), std::chrono::milliseconds(0));
        const plovent_test::program_result r = images.pack(plovent_test::connection::terminal);
        EXPECT_EQ(r.status(), 0) << r.summary();
        EXPECT_EQ(r.output.find("frame"), std::string::npos) << r.output;
    }
}

}  // namespace
