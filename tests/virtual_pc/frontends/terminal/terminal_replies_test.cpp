#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"

namespace virtual_pc {
namespace {

terminal_answers with(bool sixels, int registers, int registers_max, bool kitty, std::string version)
{
    terminal_answers a;
    a.answered = true;
    a.sixels = sixels;
    a.sixel_registers = registers;
    a.sixel_registers_max = registers_max;
    a.kitty_images = kitty;
    a.version = std::move(version);
    return a;
}

// What real terminals answered to terminal_queries(true), and what a
// terminal may do wrong; each fed whole, then a byte at a time (up to the
// attributes: after them, answers are taken out where they come whole, as
// terminals send them, so that a key's ESC is never held back).
TEST(TerminalReplies, AnswersAreTakenOutAndEverythingElseHandedOnInOrder)
{
    terminal_answers none;
    terminal_answers unanswered_sixels = none;
    struct {
        const char* name;
        std::string input;
        terminal_answers answers;
        std::string other;
    } cases[] = {
        {"xterm as a VT340", "\x1b[?1;0;1024S\x1b[?1;0;1024S\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c",
         with(true, 1024, 1024, false, "XTerm(379)"), ""},
        {"plain xterm: no sixels, the register query fails", "\x1b[?1;3S\x1b[?1;3S\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
         with(false, -1, -1, false, "XTerm(379)"), ""},
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", with(false, -1, -1, true, "kitty(0.26.5)"), ""},
        {"a kitty error is no image support", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", with(false, -1, -1, false, ""), ""},
        {"tmux", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", with(false, -1, -1, false, "tmux 3.3a"), ""},
        {"before the attributes all is the terminal's; after them, keys", "a\x1b[A\x1b[?62;4cb\x1b[B\x1bx",
         with(true, -1, -1, false, ""), "b\x1b[B\x1bx"},
        {"other answers and garbage before the attributes are dropped", "\x1b[?6n\x1b[?1;2$y\x1b]11;rgb:0/0/0\x07\xff\x1b[?62\x01x\x1b[?62c",
         with(false, -1, -1, false, ""), ""},
        {"a second copy is dropped too, and the first one counts", "\x1b[?62;4c\x1b[?1;0;16S\x1bP>|Other\x1b\\\x1b[?62c",
         with(true, -1, -1, false, ""), ""},
        {"no attributes yet: the query stays open", "\x1b[?1;0;256S", unanswered_sixels, ""},
    };
    cases[std::size(cases) - 1].answers.sixel_registers = 256;
    for (const auto& c : cases) {
        terminal_reply_reader whole;
        std::string other;
        whole.feed(c.input, other);
        EXPECT_EQ(whole.answers(), c.answers) << c.name;
        EXPECT_EQ(other, c.other) << c.name;

        terminal_reply_reader bytewise;
        std::string other_bytewise;
        std::smatch m;
        std::size_t attributes_end = std::regex_search(c.input, m, std::regex("\x1b\\[\\?[0-9;]*c"))
                                         ? static_cast<std::size_t>(m.position(0) + m.length(0))
                                         : c.input.size();
        for (std::size_t i = 0; i < c.input.size(); ++i) {
            std::size_t n = i < attributes_end ? 1 : c.input.size() - i;
            bytewise.feed(std::string_view(c.input).substr(i, n), other_bytewise);
            i += n - 1;
        }
        EXPECT_EQ(bytewise.answers(), c.answers) << c.name << " (a byte at a time)";
        EXPECT_EQ(other_bytewise, c.other) << c.name << " (a byte at a time)";
    }
}

TEST(TerminalReplies, AnUnfinishedAnswerWaitsUnlessLateOrGivenUpOn)
{
    terminal_reply_reader reader;
    std::string other;
    reader.feed("\x1bP>|XTe", other);
    reader.feed("rm(379)\x1b\\", other);
    EXPECT_EQ(reader.answers().version, "XTerm(379)") << "an answer in two reads";
    reader.feed("\x1bP>|XTe", other);
    reader.drop_unfinished();
    reader.feed("\x1b[?62c", other);
    EXPECT_TRUE(reader.done());
    EXPECT_EQ(other, "");

    terminal_reply_reader late;
    std::string late_other;
    late.feed("\x1b_Gi=31;OK\x1b\\q\x1b[?1;0;256Sw\x1b[", late_other, true);
    EXPECT_FALSE(late.done());
    EXPECT_EQ(late_other, "qw\x1b[") << "after the deadline: keys handed on, the start of one at once";
    late.feed("\x1bP>|late", late_other, true);
    late.feed("\x1b\\z", late_other, true);
    EXPECT_EQ(late_other, "qw\x1b[z") << "a late answer in two reads";

    terminal_reply_reader garbage;
    std::string garbage_other;
    garbage.feed("\x1bP" + std::string(2 * reply_max_bytes, 'z'), garbage_other);
    garbage.feed("\x1b[?62;4c", garbage_other);
    EXPECT_TRUE(garbage.answers().sixels) << "an endless string is dropped, and what follows still read";
    EXPECT_EQ(garbage_other.find('z'), std::string::npos);
}

TEST(TerminalReplies, TheAttributesAreAskedLast)
{
    for (bool graphics : {true, false}) {
        std::string q = terminal_queries(graphics);
        EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c");
        EXPECT_EQ(q.find("\x1b_G") != std::string::npos, graphics);
    }
}

}  // namespace
}  // namespace virtual_pc
