#include "native/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437, EveryByteComesBackFromItsCharacter)
{
    std::set<char32_t> seen;
    std::string all;
    for (unsigned b = 0; b < 256; ++b) {
        const char32_t c = virtual_pc::cp437_to_unicode(static_cast<std::uint8_t>(b));
        EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " shares its character";
        EXPECT_EQ(virtual_pc::unicode_to_cp437(c), b) << "byte " << b;
        all += static_cast<char>(b);
    }
    EXPECT_EQ(virtual_pc::utf8_to_cp437(virtual_pc::cp437_to_utf8(all)), all);
}

TEST(Cp437, BytesShowThePcCharacters)
{
    struct Case {
        std::uint8_t byte;
        char32_t shown;
    };
    const Case cases[] = {
        {0x00, 0x0000}, {0x01, 0x263A}, {0x0A, 0x25D9}, {0x1F, 0x25BC}, {0x20, 0x0020}, {0x41, 0x0041}, {0x7E, 0x007E},
        {0x7F, 0x2302}, {0x80, 0x00C7}, {0x81, 0x00FC}, {0x9E, 0x20A7}, {0xA8, 0x00BF}, {0xB0, 0x2591}, {0xB3, 0x2502},
        {0xC5, 0x253C}, {0xC9, 0x2554}, {0xDA, 0x250C}, {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE0, 0x03B1}, {0xE1, 0x00DF},
        {0xE6, 0x00B5}, {0xEF, 0x2229}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFB, 0x221A}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(virtual_pc::cp437_to_unicode(c.byte)), static_cast<std::uint32_t>(c.shown))
            << "byte " << int{c.byte};
    }
}

TEST(Cp437, Utf8TextBecomesOneBytePerCharacter)
{
    struct Case {
        const char* utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"Grüße",
         "Gr\x81\xE1"
         "e"},
        {"plain ASCII ~!", "plain ASCII ~!"},
        // Control characters are ASCII too: they pass unchanged, not as glyphs.
        {"\t\r\n\x1b[0m\x7f", "\t\r\n\x1b[0m\x7f"},
        {"☺→⌂", "\x01\x1a\x7f"},
        {"╔═╗ ░▒▓█", "\xC9\xCD\xBB \xB0\xB1\xB2\xDB"},
        {"½ ≤ π", "\xAB \xF3 \xE3"},
        {"β μ Ω", "\xE1 \xE6 \xEA"},  // look-alikes the PC draws for them
    };
    for (const Case& c : cases) EXPECT_EQ(virtual_pc::utf8_to_cp437(c.utf8), c.cp437) << c.utf8;
}

TEST(Cp437, CharactersWithoutAFormAndInvalidUtf8BecomeQuestionMarks)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string cp437;
    };
    const Case cases[] = {
        {"euro sign", "5€", "5?"},
        {"emoji", "a😀b", "a?b"},
        {"letter outside the page", "Łódź",
         "?\xA2"
         "d?"},
        {"stray continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"lead byte at the end", "ab\xC3", "ab?"},
        {"sequence cut short",
         "\xE2\x82"
         "A",
         "??A"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong three-byte", "\xE0\x80\xAF", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"bytes never in UTF-8", "\xFE\xFF", "??"},
    };
    for (const Case& c : cases) EXPECT_EQ(virtual_pc::utf8_to_cp437(c.utf8), c.cp437) << c.name;
}

TEST(Cp437, Cp437TextBecomesUtf8)
{
    EXPECT_EQ(virtual_pc::cp437_to_utf8("Gr\x81\xE1"
                                        "e"),
              "Grüße");
    EXPECT_EQ(virtual_pc::cp437_to_utf8("\x01\x0d\x1b\x7f"), "☺♪←⌂");
    EXPECT_EQ(virtual_pc::cp437_to_utf8(std::string("\0\xFF", 2)), std::string("\0\u00A0", 3));
}

}  // namespace
