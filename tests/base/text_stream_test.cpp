// The text streams on the virtual PC: a stream on a file goes out to DOS in
// writes of 512 bytes (line feeds counted as CR LF) and the rest at the end;
// a stream on the console is written through on every call.
#include "base/text_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <numeric>
#include <string>
#include <vector>

#include "platform/virtual_pc/machine/machine.h"
#include "platform/virtual_pc/services/dos_streams.h"
#include "temp_folder.h"

namespace {

// Every 40h write to standard output, as the program handed it over.
class write_log final : public virtual_pc::machine_observer {
public:
    std::vector<std::string> writes;
    void stream_bytes(int handle, std::string_view bytes) override
    {
        if (handle == standard_output) writes.emplace_back(bytes);
    }
    std::vector<std::size_t> sizes() const
    {
        std::vector<std::size_t> out;
        for (const std::string& w : writes) out.push_back(w.size());
        return out;
    }
    std::string all() const { return std::accumulate(writes.begin(), writes.end(), std::string()); }
};

// Standard output on the file fd, or on the console.
void start_machine_with_output(int fd, bool on_console, write_log& log)
{
    virtual_pc::machine_setup setup;
    setup.clock = virtual_pc::clock_kind::virtual_ticks;
    setup.stdout_fd = fd;
    setup.stdout_is_console = on_console;
    setup.console_fd = -1;
    setup.observer = &log;
    virtual_pc::start_machine(std::move(setup));
    streams_init();
}

std::string dos_text(const std::string& text)
{
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

TEST(TextStream, AFileStreamIsWrittenIn512ByteBlocksThenTheRestAtTheEnd)
{
    struct flush_case {
        const char* name;
        std::vector<std::string> calls;
        std::vector<std::size_t> before_end;  // 40h writes while the program writes
        std::vector<std::size_t> at_end;      // and all of them once it flushes
    } cases[] = {
        {"511 bytes wait", {std::string(511, 'a')}, {}, {511}},
        {"512 bytes fill the buffer and still wait", {std::string(512, 'a')}, {}, {512}},
        {"the 513th byte sends the full buffer", {std::string(513, 'a')}, {512}, {512, 1}},
        {"many small calls", std::vector<std::string>(12, std::string(100, 'b')), {512, 512}, {512, 512, 176}},
        {"a line feed takes two bytes", {std::string(300, '\n')}, {512}, {512, 88}},
        // The CR is the 512th byte and its LF the 513th: the pair is split
        // across two writes, and the file still gets one line end.
        {"a line end split between blocks", {std::string(511, 'c') + "\nd"}, {512}, {512, 2}},
    };
    for (const flush_case& c : cases) {
        SCOPED_TRACE(c.name);
        plovent_test::temp_folder folder;
        const std::string path = folder.file("out");
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        write_log log;
        start_machine_with_output(fd, false, log);
        std::string text;
        for (const std::string& call : c.calls) {
            stream_write(standard_output, call.data(), (uint16_t)call.size());
            text += call;
        }
        EXPECT_EQ(log.sizes(), c.before_end);
        streams_flush();
        virtual_pc::streams_finish();
        ::close(fd);
        EXPECT_EQ(log.sizes(), c.at_end);
        EXPECT_TRUE(log.all() == dos_text(text)) << "every byte once, in order";
        EXPECT_TRUE(plovent_test::read_file(path) == text) << "the host file has the host's line ends";
    }
}

TEST(TextStream, AConsoleStreamIsWrittenThroughOnEveryCall)
{
    write_log log;
    start_machine_with_output(-1, true, log);
    const std::string long_text(700, 'x');
    stream_write_text(standard_output, "FAST");
    EXPECT_EQ(log.writes, (std::vector<std::string>{"FAST"}));
    stream_write_text(standard_output, "\n");
    stream_write(standard_output, long_text.data(), (uint16_t)long_text.size());
    EXPECT_EQ(log.sizes(), (std::vector<std::size_t>{4, 2, 512, 188}));
    streams_flush();
    EXPECT_EQ(log.sizes(), (std::vector<std::size_t>{4, 2, 512, 188})) << "nothing was left to flush";
}

}  // namespace
