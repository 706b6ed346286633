/*
 * Feeds recorded terminal answers to a terminal_reply_reader and checks how it parts them from
 * typed keys: what it recognises gathers in a terminal_answers value, and bytes that belong to no
 * answer are appended to the caller's key string in order. The table runs each input through
 * read_all twice, in one piece and byte by byte, so a split at any point must not change the
 * result. The second test drives the reader directly for state that lasts from one feed to the
 * next, and the last checks the text of the queries.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/virtual_pc/frontends/terminal/terminal_replies.h"

namespace virtual_pc {
namespace {

// What a reader makes of input fed whole, or a byte at a time; a lone
// start held at the end is handed on as the Escape timeout would.
struct read_result {
    terminal_answers answers;
    std::string keys;
};

read_result read_all(const std::string& input, bool bytewise)
{
    terminal_reply_reader reader;
    read_result r;
    if (!bytewise) reader.feed(input, r.keys);
    else
        for (char c : input) reader.feed(std::string_view(&c, 1), r.keys);
    // The reader holds back a bare ESC, since it could begin an answer. Without this call the case
    // "x ESC" would give only "x" as its keys.
    reader.release_lone_start(r.keys);
    r.answers = reader.answers();
    return r;
}

// What real terminals answered to terminal_queries(true), what a terminal
// may do wrong, and keys typed around the answers.
TEST(TerminalReplies, AnswersAreTakenOutAndEveryOtherByteIsAKeyInOrder)
{
    // The colour read back with colons, 48:2::1:2:3, has an empty field after the 2. It must count
    // as 24-bit colour just as 48;2;1;2;3 does below, while 48;5;16 must not.
    const std::string xterm_decrqss = "\x1bP1$r0;48:2::1:2:3m\x1b\\";
    // Answers left out of a row keep their defaults and the whole value is compared, so each row
    // also demands that nothing else was recognised.
    struct {
        const char* name;
        std::string input;
        terminal_answers answers;
        std::string keys;
    } cases[] = {
        {"xterm as a VT340", "\x1b[?1;0;1024S\x1b[?1;0;1024S" + xterm_decrqss + "\x1bP>|XTerm(379)\x1b\\\x1b[?63;1;2;4;6;9;15;16;22;28c",
         {.answered = true, .sixels = true, .sixel_registers = 1024, .sixel_registers_max = 1024, .direct_colour = 1, .version = "XTerm(379)"}, ""},
        {"plain xterm: no sixels, the register query fails", "\x1b[?1;3S\x1b[?1;3S" + xterm_decrqss + "\x1bP>|XTerm(379)\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c",
         {.answered = true, .direct_colour = 1, .version = "XTerm(379)"}, ""},
        {"24-bit colour read back in semicolons", "\x1bP1$r0;48;2;1;2;3m\x1b\\\x1b[?62c", {.answered = true, .direct_colour = 1}, ""},
        {"a palette colour read back: no 24-bit colour", "\x1bP1$r0;48;5;16m\x1b\\\x1b[?62c", {.answered = true, .direct_colour = 0}, ""},
        {"the read back refused: nothing known", "\x1bP0$r\x1b\\\x1b[?62c", {.answered = true}, ""},
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1bP>|kitty(0.26.5)\x1b\\\x1b[?62;c", {.answered = true, .kitty_images = true, .version = "kitty(0.26.5)"}, ""},
        {"a kitty error is no image support", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", {.answered = true}, ""},
        {"tmux", "\x1bP>|tmux 3.3a\x1b\\\x1b[?1;2c", {.answered = true, .version = "tmux 3.3a"}, ""},
        {"keys before, between and after the answers", "a\x1b[A\x1b[?1;0;256Sq\x1b[?62;4cb\x1b[B\x1bx",
         {.answered = true, .sixels = true, .sixel_registers = 256}, "a\x1b[Aqb\x1b[B\x1bx"},
        {"an answer after the attributes still counts", "\x1b[?62c\x1b_Gi=31;OK\x1b\\", {.answered = true, .kitty_images = true}, ""},
        {"twice: the first counts", "\x1b[?62;4c\x1bP>|One\x1b\\\x1b[?62c\x1bP>|Other\x1b\\", {.answered = true, .sixels = true, .version = "One"}, ""},
        {"no attributes yet: not answered", "\x1b[?1;0;256S", {.sixel_registers = 256}, ""},
        {"garbled answers are dropped to their end, keys around them kept",
         "k\x1b[?62\x01x" "l\x1b[?1;2\x18" "m\x1bP>|cut\x1b[?6n" "n\x1b]11;rgb:0/0/0\x07" "o\x1b_G\x1a" "p\x1bP1$r0;48;2;1;2;3" "\x1b[?62c",
         {.answered = true}, "klmnop"},
        {"a lone ESC at the end is a key", "x\x1b", {}, "x\x1b"},
        {"Escape before an answer", "\x1b\x1b[?62c", {.answered = true}, "\x1b"},
    };
    for (const auto& c : cases)
        for (bool bytewise : {false, true}) {
            read_result r = read_all(c.input, bytewise);
            EXPECT_EQ(r.answers, c.answers) << c.name << (bytewise ? " (a byte at a time)" : "");
            EXPECT_EQ(r.keys, c.keys) << c.name << (bytewise ? " (a byte at a time)" : "");
        }
}

TEST(TerminalReplies, AnUnfinishedAnswerWaitsAndAnEndlessOneIsDroppedToItsEnd)
{
    terminal_reply_reader reader;
    std::string keys;
    // feed gives false while the version answer is still open, and true on the call that brings
    // its closing ESC backslash.
    EXPECT_FALSE(reader.feed("\x1bP>|XTe", keys));
    EXPECT_FALSE(reader.holds_lone_start()) << "an answer begun is no key";
    EXPECT_TRUE(reader.feed("rm(379)\x1b\\", keys));
    EXPECT_EQ(reader.answers().version, "XTerm(379)") << "an answer in two reads";
    // These four bytes could begin the attributes answer. Once dropped, they must neither join the
    // complete answer fed next nor turn up among the keys.
    reader.feed("\x1b[?6", keys);
    EXPECT_TRUE(reader.holds_attributes_start());
    reader.drop_unfinished();
    reader.feed("\x1b[?62c", keys);
    EXPECT_TRUE(reader.done());
    EXPECT_EQ(keys, "");

    // The first feed already runs past reply_max_bytes, and the digits go on into the second. The
    // reader has to discard up to the end proper to each form, ESC backslash after ESC P and a
    // final letter such as x after ESC [ ?, so that k is the first key and the 4 in 62;4 still
    // sets sixels.
    for (std::string start : {"\x1bP", "\x1b[?"}) {
        terminal_reply_reader endless;
        std::string endless_keys;
        endless.feed(start + std::string(2 * reply_max_bytes, '1'), endless_keys);
        endless.feed(std::string(reply_max_bytes, '1') + (start == "\x1bP" ? "\x1b\\" : "x") + "k\x1b[?62;4c",
                     endless_keys);
        EXPECT_TRUE(endless.answers().sixels) << "what follows is still read";
        EXPECT_EQ(endless_keys, "k");
    }
}

TEST(TerminalReplies, TheAttributesAreAskedLast)
{
    for (bool graphics : {true, false}) {
        std::string q = terminal_queries(graphics);
        // The attributes answer is what sets answered, so asking for it last lets a terminal that
        // replies in order deal with the other queries first.
        EXPECT_EQ(q.substr(q.size() - 3), "\x1b[c");
        EXPECT_EQ(q.find("\x1b_G") != std::string::npos, graphics);
        EXPECT_EQ(q.find("\x1bP$qm") != std::string::npos, graphics);
    }
}

}  // namespace
}  // namespace virtual_pc
