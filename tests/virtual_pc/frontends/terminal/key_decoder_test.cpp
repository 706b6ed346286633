#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/virtual_pc/frontends/terminal/terminal_key_decoder.h"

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
    {"key by code (CSI u), e acute", "\x1b[233u", {0x82, 0}},
    {"other keys (CSI 27;m;c ~), Ctrl+Tab", "\x1b[27;5;9~", {0, 0x94}},
    {"Shift+F3 while no reply is awaited", "\x1b[1;2R", {0, 0x56}},
    {"Ctrl+F3 while no reply is awaited", "\x1b[1;5R", {0, 0x60}},
    {"Alt+e acute (ESC and UTF-8)", "\x1b\xc3\xa9", {0x82, 0}},
    {"Alt+Shift+P typed alone", "\x1bP", {0, 0x19}},
    // Keys the PC has no pair for still give one, so that they end the run.
    {"euro sign, not in CP437", "\xe2\x82\xac", unknown_key},
    {"CJK character", "\xe6\x97\xa5", unknown_key},
    {"emoji", "\xf0\x9f\x98\x80", unknown_key},
    {"smiley: its CP437 form is a control byte", "\xe2\x98\xba", unknown_key},
    {"heart: its CP437 form is the break character", "\xe2\x99\xa5", unknown_key},
    {"Alt+euro sign", "\x1b\xe2\x82\xac", unknown_key},
    {"key by code (CSI u), euro sign", "\x1b[8364u", unknown_key},
    {"key by code (CSI u), a private-use function key", "\x1b[57399u", unknown_key},
    {"key by code (CSI u), past Unicode", "\x1b[1114112u", unknown_key},
    {"F13 (vt220)", "\x1b[25~", unknown_key},
    {"an unknown vt220 number", "\x1b[99~", unknown_key},
    {"keypad 5 as Begin", "\x1b[E", unknown_key},
    {"keypad 5 as Begin with Ctrl", "\x1b[1;5E", unknown_key},
    {"an unknown SS3 key", "\x1bOX", unknown_key},
    {"Linux console, unknown F key", "\x1b[[Z", unknown_key},
    {"cut sequence, never finished", "\x1b[1;5", unknown_key},
    {"rxvt Shift+Insert, never finished", "\x1b[2$", unknown_key},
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
        {"\x1b[1;5", {unknown_key}},     // a key that was cut: still a key
        {"\x1bO5", {unknown_key}},
        {"\xc3", {{0, 0x2E}}},           // a cut UTF-8 character: meta C
        {"\x1b\xc3", {{27, 0x01}, {0, 0x2E}}},  // Escape, then the cut character
        {"\x1bP", {{0, 0x19}}},          // a string that never ended was typed: Alt+P ...
        {"\x1bPab", {{0, 0x19}, {'a', 0x1E}, {'b', 0x30}}},  // ... and so was what followed
        {"\x1b]", {{0, 0x1B}}},          // Alt+]
        {"\x1b[M!", {}},                 // a cut X10 mouse report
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

// What terminals send that is not typing. None may end the run as a key,
// and each must end where it ends: the key typed after it is still a key.
const std::pair<const char*, std::string> not_keys[] = {
    {"device attributes", "\x1b[?62;22c"},
    {"secondary device attributes", "\x1b[>1;4000;29c"},
    {"tertiary device attributes", "\x1bP!|00000000\x1b\\"},
    {"mode report (DECRPM), private mode", "\x1b[?2026;2$y"},
    {"mode report (DECRPM), ANSI mode", "\x1b[4;2$y"},
    {"cursor position report", "\x1b[24;80R"},
    {"cursor position report at the top left", "\x1b[1;1R"},
    {"cursor position report, private form", "\x1b[?24;80;1R"},
    {"status report", "\x1b[0n"},
    {"window size report", "\x1b[8;24;80t"},
    {"graphics attributes (XTSMGRAPHICS)", "\x1b[?2;0;1024;768S"},
    {"kitty keyboard flags", "\x1b[?1u"},
    {"kitty graphics reply", "\x1b_Gi=31;OK\x1b\\"},
    {"kitty graphics error", "\x1b_Gi=1;ENOENT:file not found\x1b\\"},
    {"terminal version (XTVERSION)", "\x1bP>|xterm(390)\x1b\\"},
    {"setting report (DECRQSS)", "\x1bP1$r0m\x1b\\"},
    {"colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
    {"colour reply ended by ST", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\"},
    {"string cancelled by CAN", "\x1bPabc\x18"},
    {"privacy message", "\x1b^anything\x1b\\"},
    {"SGR mouse press", "\x1b[<0;10;5M"},
    {"SGR mouse release", "\x1b[<0;10;5m"},
    {"X10 mouse report", "\x1b[M !!"},
    {"X10 mouse report, far corner", "\x1b[M#\xff\xc3"},
    {"urxvt mouse report", "\x1b[32;10;5M"},
    {"focus in", "\x1b[I"},
    {"focus out", "\x1b[O"},
};

TEST(TerminalKeyDecoder, TerminalRepliesAndMouseReportsAreNeverKeys)
{
    for (const auto& [name, bytes] : not_keys) {
        EXPECT_TRUE(decode(bytes).empty()) << name;
        EXPECT_EQ(decode(bytes + "a"), (std::vector<pc_key>{{'a', 0x1E}})) << name;
        EXPECT_EQ(decode(bytes + "\x1b"), (std::vector<pc_key>{{27, 0x01}})) << name;
    }
}

// Bytes come in reads of any size: one byte at a time gives the same keys.
TEST(TerminalKeyDecoder, KeysDoNotDependOnHowTheBytesAreSplit)
{
    std::vector<std::string> inputs;
    for (const auto& c : single_keys) inputs.push_back(c.bytes);
    for (const auto& [name, bytes] : not_keys) inputs.push_back(bytes + "x");
    for (const std::string& bytes : inputs) {
        terminal_key_decoder d;
        std::vector<pc_key> keys;
        for (char b : bytes) {
            d.feed(std::string_view(&b, 1));
            for (const pc_key& k : d.take(false)) keys.push_back(k);
        }
        for (const pc_key& k : d.take(true)) keys.push_back(k);
        EXPECT_EQ(keys, decode(bytes)) << bytes.substr(1);
    }
}

// CSI 1;2R is both Shift+F3 and a cursor position report: a report while
// one is awaited, a key otherwise. An awaited reply is not cut short by
// quiet, and a sequence cut by a stray byte is part of it.
TEST(TerminalKeyDecoder, AwaitingAReplyDecidesWhatAmbiguousBytesAre)
{
    struct {
        const char* name;
        std::string bytes;
        std::vector<pc_key> when_not_awaiting, when_awaiting;
    } cases[] = {
        {"Shift+F3 or a report", "\x1b[1;2R", {{0, 0x56}}, {}},
        {"Alt+F3 or a report", "\x1b[1;3R", {{0, 0x6A}}, {}},
        {"F3 or a report", "\x1b[R", {{0, 0x3D}}, {}},
        {"a report either way", "\x1b[12;40R", {}, {}},
        {"cut by Enter", "\x1b[12;3\r", {unknown_key, {13, 0x1C}}, {{13, 0x1C}}},
        {"F3 from SS3 is always a key", "\x1bOR", {{0, 0x3D}}, {{0, 0x3D}}},
    };
    for (const auto& c : cases) {
        terminal_key_decoder d;
        d.feed(c.bytes);
        EXPECT_EQ(d.take(true), c.when_not_awaiting) << c.name;
        terminal_key_decoder awaiting;
        awaiting.awaiting_reply(true);
        awaiting.feed(c.bytes);
        EXPECT_EQ(awaiting.take(true), c.when_awaiting) << c.name;
    }
}

TEST(TerminalKeyDecoder, AnAwaitedReplyWaitsForItsEnd)
{
    terminal_key_decoder d;
    d.awaiting_reply(true);
    d.feed("a\x1b[1;");
    EXPECT_EQ(d.take(true), (std::vector<pc_key>{{'a', 0x1E}}));
    EXPECT_TRUE(d.has_pending()) << "quiet does not end a reply being awaited";
    d.feed("2R\x1b[?62;22cb");
    EXPECT_EQ(d.take(true), (std::vector<pc_key>{{'b', 0x30}}));

    // A lone Escape typed meanwhile waits too, and is a key once no reply is awaited.
    d.feed("\x1b");
    EXPECT_TRUE(d.take(true).empty());
    d.awaiting_reply(false);
    EXPECT_EQ(d.take(true), (std::vector<pc_key>{{27, 0x01}}));
}

// Numbers in sequences cannot overflow, however many digits come, and
// nothing unfinished is held without bound.
TEST(TerminalKeyDecoder, LongNumbersAndLongSequences)
{
    const std::string digits(40, '9');
    struct {
        const char* name;
        std::string bytes;
        std::vector<pc_key> expected;
    } cases[] = {
        {"SS3 with a long modifier", "\x1bO" + digits + "P", {{0, 0x3B}}},
        {"SS3 with a long modifier, cut", "\x1bO" + digits, {unknown_key}},
        {"CSI with a long key number", "\x1b[" + digits + "~", {unknown_key}},
        {"CSI with a long modifier", "\x1b[1;" + digits + "P", {{0, 0x3B}}},
        {"CSI u with a long code", "\x1b[" + digits + ";5u", {unknown_key}},
        {"CSI with many parameters", "\x1b[" + std::string(3000, ';') + "1~", {unknown_key}},
        {"cursor report with long numbers", "\x1b[" + digits + ";" + digits + "R", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.bytes), c.expected) << c.name;

    // A sequence too long to be one is resolved without waiting for quiet.
    terminal_key_decoder d;
    d.feed("\x1b[" + std::string(5000, '1'));
    EXPECT_EQ(d.take(false), (std::vector<pc_key>{unknown_key}));
    EXPECT_FALSE(d.has_pending());

    // A string too long to hold is skipped to its end, read by read.
    d.feed("\x1bP");
    for (int i = 0; i < 100; ++i) {
        d.feed(std::string(100, 'x'));
        EXPECT_TRUE(d.take(false).empty());
    }
    d.feed("\x1b");
    EXPECT_TRUE(d.take(false).empty());
    d.feed("\\a");
    EXPECT_EQ(d.take(false), (std::vector<pc_key>{{'a', 0x1E}}));
    EXPECT_FALSE(d.has_pending());
}

TEST(TerminalKeyDecoder, Utf8CharactersBecomeTheirCp437Byte)
{
    EXPECT_EQ(decode("\xc3\xa9"), (std::vector<pc_key>{{0x82, 0}}));  // é
    EXPECT_EQ(decode("\xc3\xa9", false), (std::vector<pc_key>{{0x82, 0}}));
    EXPECT_EQ(decode("\xe2\x82\xac"), (std::vector<pc_key>{unknown_key}));  // the euro sign is not in CP437
    EXPECT_TRUE(decode("\xe2\x82", false).empty()) << "waits for the rest of the character";
    // Bytes that are not UTF-8 are 8-bit meta keys, one per byte; an
    // overlong form or a surrogate never becomes the character it spells.
    EXPECT_EQ(decode("\xc0\xaf"), (std::vector<pc_key>{{0, 0x79}, {0, 0x35}}));  // overlong '/': Alt+@, Alt+/
    EXPECT_EQ(decode("\xed\xa0\x80").size(), 3u);                              // a surrogate
    EXPECT_EQ(decode("\xe0\x80", false).size(), 2u) << "known to be overlong without waiting";
}

}  // namespace
}  // namespace virtual_pc
