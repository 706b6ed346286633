#include <gtest/gtest.h>

#include <pty.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "native/visible_text.h"
#include "pseudo_terminal.h"

namespace {

// Decodes UTF-8; false when it is not well formed.
bool decode_utf8(const std::string& s, std::vector<char32_t>& out)
{
    for (std::size_t i = 0; i < s.size();) {
        unsigned char b = s[i];
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size()) return false;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) {
            if (((unsigned char)s[i + k] & 0xC0) != 0x80) return false;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        out.push_back(c);
        i += n;
    }
    return true;
}

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

TEST(VisibleText, EveryByteAloneShowsAsOnePrintableCharacter)
{
    for (int b = 0; b < 256; ++b) {
        std::string one(1, (char)b);
        std::vector<char32_t> chars;
        ASSERT_TRUE(decode_utf8(native::visible_text(one), chars)) << "byte " << b;
        ASSERT_EQ(chars.size(), 1u) << "byte " << b;
        EXPECT_FALSE(is_control(chars[0])) << "byte " << b << " shows as control " << (unsigned)chars[0];
    }
    // A C1 control (CSI, C2 9B), an overlong form, a lone lead byte and a
    // surrogate are CP437 bytes, each shown as its own character.
    for (std::string bad : {"\xC2\x9B", "\xC0\xAF", "\xC3", "\xED\xA0\x80"}) {
        std::vector<char32_t> chars;
        ASSERT_TRUE(decode_utf8(native::visible_text(bad), chars));
        EXPECT_EQ(chars.size(), bad.size()) << testing::PrintToString(bad);
    }
}

TEST(VisibleText, ShowsControlsAsThePcCharactersAndKeepsPrintableUtf8)
{
    struct {
        std::string in, shown;
    } cases[] = {
        {"Plain text 123", "Plain text 123"},
        {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},        // printable UTF-8 stays
        {"\x1b]0;x\a", "\xE2\x86\x90]0;x\xE2\x80\xA2"},                    // ESC, BEL
        {"a\rb\bc\n", "a\xE2\x99\xAA" "b\xE2\x97\x98" "c\xE2\x97\x99"},    // CR, BS, LF
        {"\x7f", "\xE2\x8C\x82"},                                          // DEL: the house
        {"\xC2\x9B", "\xE2\x94\xAC\xC2\xA2"},                              // C1 CSI: two CP437 bytes
        {std::string("\x9b", 1), "\xC2\xA2"},                             // a lone 9Bh
        {std::string("\0", 1), " "},
    };
    for (const auto& c : cases) EXPECT_EQ(native::visible_text(c.in), c.shown) << testing::PrintToString(c.in);
}

TEST(VisibleText, LinesKeepLineEndsButNoLoneCarriageReturn)
{
    struct {
        std::string in, shown;
    } cases[] = {
        {"one\r\ntwo\n\tthree", "one\r\ntwo\n\tthree"},
        {"over\rwrite", "over\xE2\x99\xAAwrite"},
        {"back\b", "back\xE2\x97\x98"},
        {"end\r", "end\xE2\x99\xAA"},
    };
    for (const auto& c : cases) EXPECT_EQ(native::visible_lines(c.in), c.shown) << testing::PrintToString(c.in);
}

TEST(VisibleText, OnlyATerminalGetsTheVisibleForm)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    EXPECT_EQ(native::text_for(fds[1], "\x1b[2J"), "\x1b[2J");
    close(fds[0]);
    close(fds[1]);
    int master = -1, slave = -1;
    ASSERT_TRUE(plovent_test::open_pseudo_terminal(master, slave));
    EXPECT_EQ(native::text_for(slave, "\x1b[2J"), "\xE2\x86\x90[2J");
    close(master);
    close(slave);
}

}  // namespace
