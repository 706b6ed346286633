// The picture read from a pipe, as `cat anim.raw | plovent /dev/stdin` or a
// named pipe gives it: the bytes come in pieces, with pauses, and the whole
// animation still plays, frame for frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "gif_reading.h"
#include "program_run.h"
#include "temp_folder.h"
#include "test_picture.h"

namespace {

using namespace plovent_test;
using namespace std::chrono_literals;

constexpr std::size_t piece = 10000;  // a pipe's buffer holds 65,536

// Feeds the picture into the named pipe once plovent opens it, a piece at a
// time; gives up when nobody opens it within the time limit.
void feed_named_pipe(const std::string& path, const std::string& picture)
{
    int fd = -1;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         fd < 0 && std::chrono::steady_clock::now() < deadline;) {
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // ENXIO until there is a reader
        if (fd < 0) std::this_thread::sleep_for(2ms);
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    for (std::size_t at = 0; at < picture.size(); at += piece) {
        if (::write(fd, picture.data() + at, std::min(piece, picture.size() - at)) < 0) break;
        std::this_thread::sleep_for(3ms);
    }
    ::close(fd);
}

TEST(PictureInput, APictureFromAPipeInPiecesPlaysEveryFrame)
{
    const std::string picture = make_picture(picture_bytes, grey_levels);
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "a named pipe" : "standard input");
        temp_folder folder;
        const std::string gif = folder.file("run.gif");
        program_run run{.environment = {"PLOVENT_DISPLAY=none", "PLOVENT_CLOCK=virtual", "PLOVENT_RECORD=" + gif,
                                        "PLOVENT_RECORD_SIZE=320x200"}};
        std::thread feeder;
        if (named) {
            const std::string fifo = folder.file("frames.pipe");
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
            run.arguments = {fifo, "a", "1"};
            feeder = std::thread(feed_named_pipe, fifo, picture);
        } else {
            run.arguments = {"/dev/stdin", "a", "1"};
            run.keep_input_open = true;
            for (std::size_t at = 0, n = 0; at < picture.size(); at += piece, ++n)
                run.steps.push_back(type_at(n * 3ms, picture.substr(at, piece)));
            run.steps.push_back(close_input_at(picture.size() / piece * 3ms + 3ms));
        }
        program_result r = run_program(run);
        if (feeder.joinable()) feeder.join();
        ASSERT_EQ(r.status(), 0) << r.summary();
        EXPECT_EQ(r.error, "");
        plovent_test::gif_recording recording = plovent_test::read_gif(gif);
        ASSERT_TRUE(recording.read) << recording.error;
        EXPECT_EQ(plovent_test::panel_sequence(recording, 0),
                  (std::vector<int>{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    }
}

}  // namespace
