// Text bound for host files: DOS line ends become the host's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual_pc/machine/host_text_file.h"

namespace {

TEST(HostText, CarriageReturnLineFeedBecomesLineFeed)
{
    struct text_case {
        std::vector<std::string> writes;
        std::string file;
    };
    const text_case cases[] = {
        {{"one\r\ntwo\r\n"}, "one\ntwo\n"},
        {{"a\nb"}, "a\nb"},
        {{"\r\r\n"}, "\r\n"},
        {{"a\r", "\nb"}, "a\nb"},  // the pair split across two writes
        {{"a\r", "b"}, "a\rb"},
        {{"end\r"}, "end\r"},      // a CR held at the end is written at the finish
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.file));
        bool pending = false;
        std::string out;
        for (const std::string& w : c.writes) out += virtual_pc::host_text_file::to_host(w, pending);
        if (pending) out += '\r';
        EXPECT_EQ(out, c.file);
    }
}

}  // namespace
