#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/virtual_pc/frontends/terminal_key_decoder.h"

namespace virtual_pc {
namespace {

std::vector<pc_key> decode(const std::string& bytes, bool quiet = true)
{
    terminal_key_decoder d;
    d.feed(bytes);
    return d.take(quiet);
}

struct single_key_case {
    const char* name;
    std::string bytes;
    pc_key expected;
};

// One key per byte sequence, as terminals send them.
const single_key_case single_keys[] = {
    {"Escape alone", "\x1b", {27, 0x01}},
    {"F1 (SS3)", "\x1bOP", {0, 0x3B}},
    {"F4 (SS3)", "\x1bOS", {0, 0x3E}},
    {"F1 (vt220)", "\x1b[11~", {0, 0x3B}},
    {"F1 (Linux console)", "\x1b[[A", {0, 0x3B}},
    {"F5", "\x1b[15~", {0, 0x3F}},
    {"F10", "\x1b[21~", {0, 0x44}},
    {"F12", "\x1b[24~", {0, 0x86}},
    {"Shift+F1", "\x1b[1;2P", {0, 0x54}},
    {"Shift+F10", "\x1b[21;2~", {0, 0x5D}},
    {"Ctrl+F1", "\x1b[1;5P", {0, 0x5E}},
    {"Ctrl+F5", "\x1b[15;5~", {0, 0x62}},
    {"Alt+F1", "\x1b[1;3P", {0, 0x68}},
    {"Alt+F10", "\x1b[21;3~", {0, 0x71}},
    {"Meta+F2 counts as Alt", "\x1b[1;9Q", {0, 0x69}},
    {"Alt+x", "\x1bx", {0, 0x2D}},
    {"Alt+Shift+X", "\x1bX", {0, 0x2D}},
    {"Alt+q", "\x1bq", {0, 0x10}},
    {"Alt+m", "\x1bm", {0, 0x32}},
    {"Alt+1", "\x1b" "1", {0, 0x78}},
    {"Alt+0", "\x1b" "0", {0, 0x81}},
    {"Alt+minus", "\x1b-", {0, 0x82}},
    {"Alt+equals", "\x1b=", {0, 0x83}},
    {"8-bit meta x", "\xf8", {0, 0x2D}},
    {"Shift+Tab", "\x1b[Z", {0, 0x0F}},
    {"Up", "\x1b[A", {0, 0x48}},
    {"Up (application mode)", "\x1bOA", {0, 0x48}},
    {"Down", "\x1b[B", {0, 0x50}},
    {"Left", "\x1b[D", {0, 0x4B}},
    {"Right", "\x1b[C", {0, 0x4D}},
    {"Shift+Up is Up", "\x1b[1;2A", {0, 0x48}},
    {"Home", "\x1b[H", {0, 0x47}},
    {"Home (vt220)", "\x1b[1~", {0, 0x47}},
    {"End", "\x1b[F", {0, 0x4F}},
    {"End (SS3)", "\x1bOF", {0, 0x4F}},
    {"End (vt220)", "\x1b[4~", {0, 0x4F}},
    {"PgUp", "\x1b[5~", {0, 0x49}},
    {"PgDn", "\x1b[6~", {0, 0x51}},
    {"Ins", "\x1b[2~", {0, 0x52}},
    {"Del", "\x1b[3~", {0, 0x53}},
    {"Ctrl+Left", "\x1b[1;5D", {0, 0x73}},
    {"Ctrl+Right", "\x1b[1;5C", {0, 0x74}},
    {"Ctrl+End", "\x1b[1;5F", {0, 0x75}},
    {"Ctrl+PgDn", "\x1b[6;5~", {0, 0x76}},
    {"Ctrl+Home", "\x1b[1;5H", {0, 0x77}},
    {"Ctrl+PgUp", "\x1b[5;5~", {0, 0x84}},
    {"Alt+Up", "\x1b[1;3A", {0, 0x98}},
    {"a", "a", {'a', 0x1E}},
    {"A", "A", {'A', 0x1E}},
    {"digit", "7", {'7', 0x08}},
    {"space", " ", {' ', 0x39}},
    {"Enter (CR)", "\r", {13, 0x1C}},
    {"Tab", "\t", {9, 0x0F}},
    {"Backspace (DEL)", "\x7f", {8, 0x0E}},
    {"Backspace (BS)", "\x08", {8, 0x0E}},
    {"Ctrl+A", "\x01", {1, 0x1E}},
    {"Ctrl+Z", "\x1a", {0x1A, 0x2C}},
    {"Ctrl+2 gives a zero character", std::string(1, '\0'), {0, 0x03}},
    {"Ctrl+C is the break character", "\x03", {3, 0x2E}},
    {"keypad 5 (application keypad)", "\x1bOu", {'5', 0x06}},
    {"key by code (CSI u), Ctrl+a", "\x1b[97;5u", {1, 0x1E}},
    {"key by code (CSI u), Escape", "\x1b[27u", {27, 0x01}},
};

TEST(TerminalKeyDecoder, EachSequenceGivesItsPcKey)
{
    for (const auto& c : single_keys) {
        std::vector<pc_key> keys = decode(c.bytes);
        ASSERT_EQ(keys.size(), 1u) << c.name;
        EXPECT_EQ(keys[0], c.expected) << c.name << ": got " << int(keys[0].character) << "/" << std::hex
                                       << int(keys[0].scan_code);
    }
}

TEST(TerminalKeyDecoder, EscapeWaitsForTheTimeoutBeforeItIsAKey)
{
    terminal_key_decoder d;
    d.feed("\x1b");
    EXPECT_TRUE(d.take(false).empty());
    EXPECT_TRUE(d.has_pending());
    // The rest of the sequence arrives in a later read: one key, F1.
    d.feed("OP");
    std::vector<pc_key> keys = d.take(false);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], (pc_key{0, 0x3B}));
    EXPECT_FALSE(d.has_pending());
}

TEST(TerminalKeyDecoder, UnfinishedSequencesResolveWhenQuiet)
{
    struct {
        const char* bytes;
        std::vector<pc_key> expected;
    } cases[] = {
        {"\x1b[", {{0, 0x1A}}},          // Alt+[
        {"\x1bO", {{0, 0x18}}},          // Alt+Shift+O
        {"\x1b[1;5", {}},                // a cut sequence is dropped, not taken as keys
        {"\xc3", {{0, 0x2E}}},           // a cut UTF-8 character: meta C
    };
    for (const auto& c : cases) {
        terminal_key_decoder d;
        d.feed(c.bytes);
        EXPECT_TRUE(d.take(false).empty()) << c.bytes + 1;
        EXPECT_EQ(d.take(true), c.expected) << c.bytes + 1;
        EXPECT_FALSE(d.has_pending());
    }
}

TEST(TerminalKeyDecoder, TwoEscapesAreTwoEscapeKeys)
{
    terminal_key_decoder d;
    d.feed("\x1b\x1b");
    EXPECT_EQ(d.take(false), (std::vector<pc_key>{{27, 1}}));  // the first cannot start a sequence
    EXPECT_EQ(d.take(true), (std::vector<pc_key>{{27, 1}}));
}

TEST(TerminalKeyDecoder, SeveralKeysInOneRead)
{
    std::vector<pc_key> keys = decode("a\x1b[A\x1bx\r\x1b");
    std::vector<pc_key> expected = {{'a', 0x1E}, {0, 0x48}, {0, 0x2D}, {13, 0x1C}, {27, 0x01}};
    EXPECT_EQ(keys, expected);
}

TEST(TerminalKeyDecoder, TerminalRepliesAndMouseReportsAreNeverKeys)
{
    // A device-attributes reply, a cursor report with a private marker, an
    // SGR mouse report, a focus event: none may end the run as a key.
    for (const char* bytes : {"\x1b[?62;22c", "\x1b[<0;10;5M", "\x1b[?2026;2$y", "\x1b[I", "\x1b[O"}) {
        EXPECT_TRUE(decode(bytes).empty()) << bytes + 1;
    }
}

TEST(TerminalKeyDecoder, Utf8CharactersBecomeTheirCp437Byte)
{
    EXPECT_EQ(decode("\xc3\xa9"), (std::vector<pc_key>{{0x82, 0}}));  // é
    EXPECT_EQ(decode("\xc3\xa9", false), (std::vector<pc_key>{{0x82, 0}}));
    EXPECT_TRUE(decode("\xe2\x82\xac").empty());  // the euro sign is not in CP437
    EXPECT_TRUE(decode("\xe2\x82", false).empty()) << "waits for the rest of the character";
}

}  // namespace
}  // namespace virtual_pc
