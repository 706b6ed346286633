// Writing a whole buffer: through a pipe that takes it a piece at a time,
// and the ways a descriptor can refuse it.
#include "native/whole_writes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

namespace {

std::string pattern(std::size_t bytes)
{
    std::string s(bytes, '\0');
    for (std::size_t i = 0; i < bytes; ++i) s[i] = static_cast<char>(i * 7 + i / 251);
    return s;
}

// A pipe far smaller than the data, non-blocking as a terminal can be left,
// with a reader that takes little bites and pauses between them.
TEST(WholeWrites, ANonBlockingPipeReadSlowlyGetsEveryByteInOrder)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::fcntl(ends[0], F_SETPIPE_SZ, 4096);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    const std::string data = pattern(256 * 1024);
    std::string got;
    std::thread reader([&] {
        char bite[1000];
        for (ssize_t n; (n = ::read(ends[0], bite, sizeof bite)) > 0;) {
            got.append(bite, static_cast<std::size_t>(n));
            if (got.size() % 16 == 0) std::this_thread::yield();
        }
    });
    EXPECT_TRUE(native::write_whole(ends[1], data));
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_EQ(got.size(), data.size());
    EXPECT_TRUE(got == data);
}

TEST(WholeWrites, ARefusedWriteIsFalseWithItsReason)
{
    ::signal(SIGPIPE, SIG_IGN);
    struct refusal {
        const char* name;
        bool nobody_reads;  // else: the read end stays open, but full and unread
        int error;
    } cases[] = {{"read end closed", true, EPIPE}, {"full and never read", false, EAGAIN}};
    for (const refusal& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
        if (c.nobody_reads) ::close(ends[0]);
        errno = 0;
        EXPECT_FALSE(native::write_whole(ends[1], pattern(1 << 20)));
        EXPECT_EQ(errno, c.error);
        ::close(ends[1]);
        if (!c.nobody_reads) ::close(ends[0]);
    }
    errno = 0;
    EXPECT_FALSE(native::write_whole(-1, "x"));
    EXPECT_EQ(errno, EBADF);
    EXPECT_TRUE(native::write_whole(-1, "")) << "nothing to write is never a failure";
}

}  // namespace
