#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "native/utf8.h"

namespace native {
namespace {

using status = utf8_status;

struct decode_case {
    const char* name;
    std::string bytes;
    status expected_status;
    std::size_t expected_length;
    char32_t expected_code;  // ok only
};

const decode_case decode_cases[] = {
    // Valid: each length at both ends of its range.
    {"NUL", std::string(1, '\0'), status::ok, 1, 0x0},
    {"last ASCII", "\x7f", status::ok, 1, 0x7F},
    {"first of two bytes", "\xc2\x80", status::ok, 2, 0x80},
    {"e acute", "\xc3\xa9", status::ok, 2, 0xE9},
    {"last of two bytes", "\xdf\xbf", status::ok, 2, 0x7FF},
    {"first of three bytes", "\xe0\xa0\x80", status::ok, 3, 0x800},
    {"euro sign", "\xe2\x82\xac", status::ok, 3, 0x20AC},
    {"just below the surrogates", "\xed\x9f\xbf", status::ok, 3, 0xD7FF},
    {"just above the surrogates", "\xee\x80\x80", status::ok, 3, 0xE000},
    {"last of three bytes", "\xef\xbf\xbf", status::ok, 3, 0xFFFF},
    {"first of four bytes", "\xf0\x90\x80\x80", status::ok, 4, 0x10000},
    {"last character", "\xf4\x8f\xbf\xbf", status::ok, 4, 0x10FFFF},
    {"only the first character counts", "ab", status::ok, 1, 'a'},
    // Overlong forms.
    {"overlong NUL", "\xc0\x80", status::invalid, 1, 0},
    {"overlong 7Fh", "\xc1\xbf", status::invalid, 1, 0},
    {"overlong in three bytes", "\xe0\x80\x80", status::invalid, 1, 0},
    {"overlong 7FFh in three bytes", "\xe0\x9f\xbf", status::invalid, 1, 0},
    {"overlong in four bytes", "\xf0\x80\x80\x80", status::invalid, 1, 0},
    {"overlong FFFFh in four bytes", "\xf0\x8f\xbf\xbf", status::invalid, 1, 0},
    {"overlong, known from two bytes", "\xe0\x80", status::invalid, 1, 0},
    // Surrogates.
    {"first surrogate", "\xed\xa0\x80", status::invalid, 1, 0},
    {"last surrogate", "\xed\xbf\xbf", status::invalid, 1, 0},
    {"surrogate, known from two bytes", "\xed\xa0", status::invalid, 1, 0},
    // Out of range.
    {"110000h", "\xf4\x90\x80\x80", status::invalid, 1, 0},
    {"lead F5h", "\xf5\x80\x80\x80", status::invalid, 1, 0},
    {"lead FFh", "\xff", status::invalid, 1, 0},
    // Truncated: what is there may still be completed.
    {"empty", "", status::truncated, 0, 0},
    {"lead of two alone", "\xc3", status::truncated, 1, 0},
    {"two of three", "\xe2\x82", status::truncated, 2, 0},
    {"three of four", "\xf0\x9f\x98", status::truncated, 3, 0},
    {"lead F4h alone", "\xf4", status::truncated, 1, 0},
    // Broken: a stray continuation byte, a character cut by another.
    {"stray continuation", "\x80", status::invalid, 1, 0},
    {"last continuation byte", "\xbf", status::invalid, 1, 0},
    {"cut by ASCII", "\xc3" "A", status::invalid, 1, 0},
    {"cut by a new lead", "\xe2\x82\xe2\x82\xac", status::invalid, 1, 0},
};

TEST(Utf8, DecodeTable)
{
    for (const decode_case& c : decode_cases) {
        utf8_character d = decode_utf8(c.bytes);
        EXPECT_EQ(d.status, c.expected_status) << c.name;
        EXPECT_EQ(d.length, c.expected_length) << c.name;
        if (c.expected_status == status::ok) EXPECT_EQ(std::uint32_t(d.code), std::uint32_t(c.expected_code)) << c.name;
    }
}

TEST(Utf8, EveryScalarValueRoundTrips)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string bytes;
        append_utf8(bytes, c);
        utf8_character d = decode_utf8(bytes);
        ASSERT_EQ(d.status, status::ok) << std::hex << std::uint32_t(c);
        ASSERT_EQ(d.length, bytes.size()) << std::hex << std::uint32_t(c);
        ASSERT_EQ(std::uint32_t(d.code), std::uint32_t(c)) << std::hex << std::uint32_t(c);
        ASSERT_EQ(bytes.size(), c < 0x80 ? 1u : c < 0x800 ? 2u : c < 0x10000 ? 3u : 4u) << std::hex << std::uint32_t(c);
    }
}

TEST(Utf8, EncoderWritesTheReplacementForNonCharacters)
{
    for (char32_t c : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        std::string bytes;
        append_utf8(bytes, c);
        EXPECT_EQ(bytes, "\xef\xbf\xbd") << std::hex << std::uint32_t(c);
    }
}

// Every string of one to three bytes against what the encoder produces:
// a string decodes as a whole character exactly when the encoder writes it,
// as a shorter character exactly when it begins with one, and as truncated
// exactly when it is a proper beginning of an encoded character. This
// covers every overlong, surrogate and cut form of up to three bytes.
TEST(Utf8, DecoderAcceptsExactlyWhatTheEncoderWrites)
{
    constexpr std::size_t longest = 3;
    // For each length, the strings of that many bytes (as a number, first
    // byte highest) that are whole encodings, and those that begin longer
    // encodings.
    std::vector<bool> whole[longest + 1], beginning[longest + 1];
    for (std::size_t n = 1; n <= longest; ++n) {
        whole[n].assign(std::size_t{1} << (8 * n), false);
        beginning[n].assign(std::size_t{1} << (8 * n), false);
    }
    auto number = [](std::string_view s) {
        std::uint32_t k = 0;
        for (unsigned char b : s) k = (k << 8) | b;
        return k;
    };
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string e;
        append_utf8(e, c);
        if (e.size() <= longest) whole[e.size()][number(e)] = true;
        for (std::size_t n = 1; n < e.size() && n <= longest; ++n) beginning[n][number(e.substr(0, n))] = true;
    }
    for (std::size_t n = 1; n <= longest; ++n) {
        for (std::uint32_t k = 0; k < whole[n].size(); ++k) {
            std::string s;
            for (std::size_t i = n; i-- > 0;) s += static_cast<char>((k >> (8 * i)) & 0xFF);
            utf8_character d = decode_utf8(s);
            std::size_t shorter = 0;  // the length of a whole character s begins with, if any
            for (std::size_t m = 1; m < n && shorter == 0; ++m)
                if (whole[m][number(std::string_view(s).substr(0, m))]) shorter = m;
            if (whole[n][k]) {
                ASSERT_EQ(d.status, status::ok) << n << " bytes " << std::hex << k;
                ASSERT_EQ(d.length, n) << n << " bytes " << std::hex << k;
            } else if (shorter != 0) {
                ASSERT_EQ(d.status, status::ok) << n << " bytes " << std::hex << k;
                ASSERT_EQ(d.length, shorter) << n << " bytes " << std::hex << k;
            } else if (beginning[n][k]) {
                ASSERT_EQ(d.status, status::truncated) << n << " bytes " << std::hex << k;
                ASSERT_EQ(d.length, n) << n << " bytes " << std::hex << k;
            } else {
                ASSERT_EQ(d.status, status::invalid) << n << " bytes " << std::hex << k;
                ASSERT_EQ(d.length, 1u) << n << " bytes " << std::hex << k;
            }
        }
    }
}

}  // namespace
}  // namespace native
