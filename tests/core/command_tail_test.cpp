#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/dos/command_tail.h"

namespace {

std::vector<std::string> split(const std::string& tail)
{
    std::vector<char> buffer(tail.size() + 1);
    char* args[16];
    int n = split_command_tail(tail.data(), (uint16_t)tail.size(), buffer.data(), (uint16_t)buffer.size(), args, 16);
    return {args, args + n};
}

struct tail_case {
    const char* tail;
    std::vector<std::string> args;
    friend void PrintTo(const tail_case& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.tail)); }
};

class CommandTail : public ::testing::TestWithParam<tail_case> {};

TEST_P(CommandTail, SplitsAsDosProgramsExpect)
{
    EXPECT_EQ(split(GetParam().tail), GetParam().args) << "tail: [" << GetParam().tail << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandTail,
    ::testing::Values(
        tail_case{"", {}},
        tail_case{" \t ", {}},
        tail_case{" PIC.RAW a 3", {"PIC.RAW", "a", "3"}},
        tail_case{"\tPIC.RAW\t\ta", {"PIC.RAW", "a"}},
        // the tail ends at its carriage return
        tail_case{" PIC.RAW a\r 3 ignored", {"PIC.RAW", "a"}},
        // quotes group blanks and are dropped; an empty pair is an empty argument
        tail_case{" P a 3 \"Hello world\"", {"P", "a", "3", "Hello world"}},
        tail_case{" \"\" a", {"", "a"}},
        tail_case{" \" 8\"", {" 8"}},
        // a closing quote does not end the argument
        tail_case{" ab\"c d\"ef g", {"abc def", "g"}},
        // an unclosed quote runs to the end of the tail
        tail_case{" \"a b", {"a b"}},
        // backslashes: ordinary unless they stand before a quote
        tail_case{" C:\\PICS\\A.RAW", {"C:\\PICS\\A.RAW"}},
        tail_case{" a\\\\\"b c\"", {"a\\b c"}},    // two before a quote: one, quote acts
        tail_case{" a\\\"b", {"a\"b"}},            // one before a quote: literal quote
        tail_case{" a\\\\\\\"b", {"a\\\"b"}},      // three: one backslash and a literal quote
        tail_case{" \"a\\\" b\"", {"a\" b"}},      // escaped quote inside quoting
        tail_case{" a\\\\ b", {"a\\\\", "b"}}));   // not before a quote: all kept

TEST(CommandTailLimits, ArgumentsPastTheMostAreDropped)
{
    const std::string tail = " 1 2 3 4 5";
    std::vector<char> buffer(tail.size() + 1);
    char* args[3];
    int n = split_command_tail(tail.data(), (uint16_t)tail.size(), buffer.data(), (uint16_t)buffer.size(), args, 3);
    ASSERT_EQ(n, 3);
    EXPECT_STREQ(args[2], "3");
}

// A buffer too small for the tail: only whole arguments that fit come back,
// each inside the buffer with its 0; the bytes past it are never touched.
TEST(CommandTailLimits, ASmallBufferHoldsOnlyWholeArgumentsInsideIt)
{
    const std::string tail = " abc de fghij k";
    struct {
        uint16_t capacity;
        std::vector<std::string> args;
    } cases[] = {
        {0, {}},
        {1, {}},
        {3, {"de"}},                   // "abc" needs 4 bytes and is dropped; "de" takes 3
        {4, {"abc"}},
        {7, {"abc", "de"}},
        {9, {"abc", "de", "k"}},       // "fghij" does not fit, "k" still does
        {16, {"abc", "de", "fghij", "k"}},
    };
    for (const auto& c : cases) {
        std::vector<char> buffer(c.capacity + 8, '#');
        char* args[8];
        int n = split_command_tail(tail.data(), (uint16_t)tail.size(), buffer.data(), c.capacity, args, 8);
        EXPECT_EQ(std::vector<std::string>(args, args + n), c.args) << "capacity " << c.capacity;
        for (int a = 0; a < n; ++a) {
            EXPECT_GE(args[a], buffer.data());
            EXPECT_LT(args[a] + std::strlen(args[a]), buffer.data() + c.capacity) << "capacity " << c.capacity;
        }
        EXPECT_EQ(std::string(buffer.data() + c.capacity, 8), "########") << "capacity " << c.capacity;
    }
}

TEST(CommandTailLimits, TheFullDosTailFitsInItsLengthPlusOne)
{
    // 127 bytes is the most DOS passes; every split must fit length + 1.
    std::string tail;
    for (int i = 0; i < 63; ++i) tail += " x";
    tail += " ";
    std::vector<char> buffer(tail.size() + 1, '#');
    char* args[80];
    int n = split_command_tail(tail.data(), (uint16_t)tail.size(), buffer.data(), (uint16_t)buffer.size(), args, 80);
    ASSERT_EQ(n, 63);
    EXPECT_STREQ(args[62], "x");
}

}  // namespace
