// A terminal that goes away while the program runs: reading gives EIO (or
// end of input), and the key reader raises the break so that the program
// ends instead of polling a dead terminal for ever.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include "platform/virtual_pc/frontends/terminal/terminal_key_reader.h"
#include "pseudo_terminal.h"

namespace virtual_pc {
namespace {

struct recording_sink : key_sink {
    std::vector<pc_key> keys;
    int breaks = 0;
    void push_key(std::uint8_t c, std::uint8_t s) override { keys.push_back({c, s}); }
    void raise_break() override { ++breaks; }
};

TEST(TerminalKeyReader, KeysThenBreakAndAClosedTerminalRaisesTheBreak)
{
    int master = -1, slave = -1;
    ASSERT_TRUE(plovent_test::open_pseudo_terminal(master, slave));
    termios raw{};
    tcgetattr(slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);

    terminal_key_reader reader(slave);
    recording_sink sink;
    reader.poll(sink);
    EXPECT_TRUE(sink.keys.empty());
    EXPECT_EQ(sink.breaks, 0);

    ASSERT_EQ(write(master, "a\x03" "b", 3), 3);
    usleep(20000);
    reader.poll(sink);
    EXPECT_EQ(sink.keys, (std::vector<pc_key>{{'a', 0x1E}, {'b', 0x30}})) << "Ctrl-C is never a key";
    EXPECT_EQ(sink.breaks, 1);

    close(master);  // the terminal goes
    reader.poll(sink);
    EXPECT_TRUE(reader.gone());
    EXPECT_EQ(sink.breaks, 2);
    close(slave);
}

}  // namespace
}  // namespace virtual_pc
